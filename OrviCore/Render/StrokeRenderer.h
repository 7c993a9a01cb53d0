#pragma once

#include "OrviCore/Drawing/BrushSpec.h"
#include "OrviCore/Render/DrawingContext.h"
#include "OrviCore/Render/PixelSurface.h"
#include "OrviCore/Stamps/Stamps.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>

namespace orvi {

struct Stroke;

// Draws ink strokes. Canvas-normalised points map to (x × width, y × height) in the context's
// user space, origin at the canvas's top-left corner. With an override colour a stroke is drawn
// as its flat, opaque footprint in that colour (fill masks use this).
namespace StrokeRenderer {

// Stamp indices [first, last).
struct StampRange {
    size_t first;
    size_t last;
};

// Points [first, last) of a stroke.
struct PointRange {
    size_t first;
    size_t last;
};

// Without `spec`, the stroke's own brush.
void paint(DrawingContext& context, const Stroke& stroke, double width, double height,
           std::optional<uint32_t> colourARGB = std::nullopt,
           const std::optional<BrushSpec>& spec = std::nullopt);

// Pieces of a plain line (a line brush without stamps), each of two points or more, as `paint` draws
// the whole line: one path, so that where pieces overlap a translucent line lays its colour once,
// each piece capped at its ends. The ranges must lie within the points.
void paintLinePieces(DrawingContext& context, const Stroke& stroke, std::span<const PointRange> pieces,
                     double width, double height, const BrushSpec& spec);

// A stamp stroke completely, stamps then finishing effects, in one transparency layer.
void paintStamps(DrawingContext& context, const BrushSpec& spec, const Stroke& stroke,
                 std::optional<uint32_t> colourARGB, double width, double height);

// `paint` of each stroke in turn, with the layers of stamp strokes made ahead on up to `threads` − 1
// more threads and laid here in their turn: the same pixels as painting the strokes one by one. Layers
// are made apart only into 32-bit colour with no layer, alpha, blend, clip or device transform of the
// context's own; elsewhere the strokes are simply painted one by one.
void paintInTurn(DrawingContext& context, std::span<const Stroke> strokes, double width, double height,
                 unsigned threads);

// Only the stamps of `range` (all when absent), into the current layer; indices count in the
// whole list so colours and glints match a full paint. The range must lie within the list.
void press(DrawingContext& context, const ProceduralStamp& tip, std::span<const Stamp> stamps,
           uint32_t colourARGB, double width, double height, std::optional<StampRange> range,
           std::optional<float> hueCycle, const std::optional<SparkleSpec>& sparkle, bool tinted,
           std::span<const uint32_t> glitterColors);

// Wet edge, grain, glitter base line and neon core, for stamps already drawn in the current layer.
void finish(DrawingContext& context, const BrushSpec& spec, const Stroke& stroke, double width, double height,
            std::span<const Stamp> stamps, std::optional<uint32_t> colourARGB);

uint8_t layerAlpha(const BrushSpec& spec, const Stroke& stroke, std::optional<uint32_t> colourARGB);

// A 256 × 256 grey disc, white out to `hardness` of its radius, fading to black at the edge;
// one per hardness for the process. None when it cannot be made.
std::shared_ptr<const PixelSurface> tipMask(float hardness);

} // namespace StrokeRenderer

// One pixel per grain cell; the few most recent sizes are kept.
namespace GrainMask {

struct Key {
    GrainSpec grain;
    int64_t columns;
    int64_t rows;
    friend bool operator==(const Key&, const Key&) = default;
};

inline constexpr size_t capacity = 6;

// Hole cells keep the grain's hole alpha, the others are opaque. None when it cannot be made.
std::shared_ptr<const PixelSurface> image(const Key& key);

} // namespace GrainMask

} // namespace orvi
