#pragma once

#include "OrviCore/Drawing/DrawingTool.h"

#include <cstdint>
#include <functional>
#include <optional>

namespace orvi {

// What a stroke of the brush paints.
enum class BrushPaint {
    line,        // along its path
    wholeCanvas, // floods the canvas with its colour
    nothing,     // the eraser
};

enum class BrushCap { round, square };
enum class StampTip { round, square };
// Which end of the speed range gives high intensity.
enum class SpeedResponse { slowIsHeavy, fastIsHeavy };

// The small shape a stamp brush repeats along the path.
struct ProceduralStamp {
    float spacing; // between stamp centres, as a fraction of the rendered width
    float flow;    // base alpha of every stamp
    StampTip tip;
    float hardness;  // 1 is hard-edged; below, the stamp fades from this fraction of its radius
    float roundness; // vertical scale after rotation
    float angleDegrees;
    bool followsStroke; // also turned to the path's direction
    float scatter;      // largest sideways offset, as a fraction of the stamp's size
    float angleJitterDegrees;
    float sizeJitter; // largest random size reduction
    float flowJitter; // largest random alpha reduction

    // A stroke-following stamp takes its direction over this many rendered widths.
    static constexpr float steadyReach = 3.0f;

    friend bool operator==(const ProceduralStamp&, const ProceduralStamp&) = default;
};

// How speed or pressure change stamp size and flow.
struct DynamicsSpec {
    float minSize;
    float maxSize;
    float minFlow;
    float maxFlow;
    float fastSpeed; // canvas widths a second at which speed intensity saturates
    SpeedResponse speed;
    float speedSettleMillis; // time constant of the speed smoothing; 0 selects a fixed blend
    float maxTaper;          // when positive, limits how fast intensity changes along the path

    static const DynamicsSpec none;

    // Unclamped linear maps of an intensity.
    float size(float intensity) const { return minSize + intensity * (maxSize - minSize); }
    float flow(float intensity) const { return minFlow + intensity * (maxFlow - minFlow); }

    friend bool operator==(const DynamicsSpec&, const DynamicsSpec&) = default;
};

inline constexpr DynamicsSpec DynamicsSpec::none{1, 1, 1, 1, 1.5f, SpeedResponse::slowIsHeavy, 0, 0};

// The time width of the touch-point smoothing.
struct Smoothing {
    float sigmaMillis;

    static constexpr float light = 8;
    static constexpr float strong = 16;

    friend bool operator==(const Smoothing&, const Smoothing&) = default;
};

struct GrainSpec {
    float cell;      // grain cell edge, as a fraction of the canvas width
    float holes;     // share of cells that are holes
    float holeAlpha; // alpha a hole keeps

    float alpha(int64_t column, int64_t row) const;

    friend bool operator==(const GrainSpec&, const GrainSpec&) = default;
};

// A whitened line down the middle of the stroke.
struct CoreSpec {
    float widthFraction;
    float whiteness;

    friend bool operator==(const CoreSpec&, const CoreSpec&) = default;
};

struct WetEdgeSpec {
    float inset;    // fraction of each stamp's size lightened inside
    float interior; // share of the paint's alpha kept inside the lightened discs

    friend bool operator==(const WetEdgeSpec&, const WetEdgeSpec&) = default;
};

struct SparkleSpec {
    float flakeSize; // multiplier of every stamp's size
    float shadow;    // strongest darkening of a dark flake
    float whiteness; // strongest lightening of a light flake
    float baseAlpha; // of the translucent line beneath the flakes
    float glint;     // share of flakes with a white star glint

    // The hash rows of the flake shade and glint draws.
    static constexpr int64_t flakeRow = 24301;
    static constexpr int64_t glintRow = 24862;
    static constexpr float shadowShare = 0.3f;
    static constexpr float glintReach = 2.6f;
    static constexpr float glintThickness = 0.5f;

    bool glints(int64_t index) const;
    // The flake's opaque colour: darkened for the shadow share of flakes, lightened for the rest.
    uint32_t flakeARGB(uint32_t base, int64_t index) const;

    friend bool operator==(const SparkleSpec&, const SparkleSpec&) = default;
};

// The fixed parameters by which a stroke of one tool version becomes pixels.
struct BrushSpec {
    DrawingTool tool;
    uint32_t version;
    BrushPaint paint;
    float defaultWidth; // the width the tool starts with, a fraction of the canvas width
    float widthFactor;  // from the stored width to the rendered one
    float opacity;      // multiplier of the stroke colour's alpha
    BrushCap cap;
    std::optional<ProceduralStamp> stamp; // none for a plain line
    DynamicsSpec dynamics;
    std::optional<Smoothing> smoothing; // none for unsmoothed touch points
    float defaultOpacity;               // the colour opacity the tool starts with
    std::optional<GrainSpec> grain;
    std::optional<CoreSpec> core;
    std::optional<float> hueCycle; // the arc length of one run round the hues
    std::optional<WetEdgeSpec> wetEdge;
    std::optional<SparkleSpec> sparkle;

    float renderedWidth(float width) const { return width * widthFactor; }
    // The colour of a plain line: alpha scaled by `opacity` when it is below 1.
    uint32_t renderedARGB(uint32_t argb) const;

    friend bool operator==(const BrushSpec&, const BrushSpec&) = default;
};

} // namespace orvi

template <> struct std::hash<orvi::GrainSpec> {
    size_t operator()(const orvi::GrainSpec& grain) const noexcept;
};
