#include "OrviCore/Drawing/Brushes.h"

#include "OrviCore/Drawing/Stroke.h"

#include <array>

namespace orvi::Brushes {

namespace {

using T = DrawingTool;

BrushSpec line(DrawingTool tool, uint32_t version, float defaultWidth, float widthFactor = 1) {
    return BrushSpec{
        .tool = tool,
        .version = version,
        .paint = BrushPaint::line,
        .defaultWidth = defaultWidth,
        .widthFactor = widthFactor,
        .opacity = 1,
        .cap = BrushCap::round,
        .stamp = std::nullopt,
        .dynamics = DynamicsSpec::none,
        .smoothing = Smoothing{Smoothing::light},
        .defaultOpacity = 1,
        .grain = std::nullopt,
        .core = std::nullopt,
        .hueCycle = std::nullopt,
        .wetEdge = std::nullopt,
        .sparkle = std::nullopt,
    };
}

BrushSpec stamped(BrushSpec spec, ProceduralStamp stamp, DynamicsSpec dynamics = DynamicsSpec::none) {
    spec.stamp = stamp;
    spec.dynamics = dynamics;
    return spec;
}

BrushSpec grainy(BrushSpec spec, GrainSpec grain) {
    spec.grain = grain;
    return spec;
}

BrushSpec withOpacity(BrushSpec spec, float opacity, float defaultOpacity) {
    spec.opacity = opacity;
    spec.defaultOpacity = defaultOpacity;
    return spec;
}

BrushSpec unsmoothed(BrushSpec spec, BrushPaint paint) {
    spec.paint = paint;
    spec.smoothing = std::nullopt;
    return spec;
}

BrushSpec highlighterSpec(uint32_t version, float opacity, float defaultOpacity) {
    BrushSpec spec = withOpacity(line(T::highlighter, version, 0.0245f, 3), opacity, defaultOpacity);
    spec.cap = BrushCap::square;
    spec.smoothing = Smoothing{Smoothing::strong};
    return spec;
}

BrushSpec glitterSpec(uint32_t version, SparkleSpec sparkle) {
    BrushSpec spec = stamped(line(T::glitter, version, 0.025f),
                             {0.06f, 1, StampTip::square, 1, 1, 45, false, 0.45f, 45, 0.7f, 0.3f});
    spec.sparkle = sparkle;
    return spec;
}

DynamicsSpec slowIsHeavy(float minSize, float maxSize, float minFlow, float fastSpeed = 1.5f) {
    return {minSize, maxSize, minFlow, 1, fastSpeed, SpeedResponse::slowIsHeavy, 0, 0};
}

// A round stamp without jitter.
ProceduralStamp plainStamp(float spacing, float flow, float hardness, float roundness = 1, float angle = 0) {
    return {spacing, flow, StampTip::round, hardness, roundness, angle, false, 0, 0, 0, 0};
}

std::vector<BrushSpec> brushVersions() {
    const ProceduralStamp disc = plainStamp(0.08f, 1, 1);
    return {
        line(T::brush, 1, 0.012f),
        stamped(line(T::brush, 2, 0.012f), disc, {0.45f, 1.6f, 1, 1, 2, SpeedResponse::fastIsHeavy, 0, 0}),
        stamped(line(T::brush, 3, 0.012f), disc,
                {0.45f, 1.6f, 1, 1, 2, SpeedResponse::fastIsHeavy, 70, 0.35f}),
    };
}

std::vector<BrushSpec> highlighterVersions() {
    BrushSpec nib = highlighterSpec(3, 1, 0.35f);
    nib.stamp = ProceduralStamp{0.05f, 1, StampTip::square, 1, 0.34f, 90, true, 0, 0, 0, 0};
    return {highlighterSpec(1, 0.35f, 1), highlighterSpec(2, 1, 0.35f), nib, highlighterSpec(4, 1, 0.35f)};
}

std::vector<BrushSpec> pencilVersions() {
    const ProceduralStamp lead{0.15f, 0.5f, StampTip::round, 0.6f, 1, 0, false, 0.35f, 180, 0.5f, 0.6f};
    const DynamicsSpec pressure = slowIsHeavy(0.7f, 1.2f, 0.5f);
    return {
        stamped(withOpacity(line(T::pencil, 1, 0.004f), 0.9f, 1), lead, pressure),
        stamped(withOpacity(line(T::pencil, 2, 0.004f), 1, 0.9f), lead, pressure),
    };
}

BrushSpec watercolourVersion() {
    BrushSpec spec = grainy(stamped(withOpacity(line(T::watercolour, 1, 0.032f), 1, 0.55f),
                                    {0.06f, 1, StampTip::round, 0.9f, 1, 0, false, 0.06f, 0, 0.2f, 0},
                                    slowIsHeavy(0.85f, 1.1f, 1)),
                            {0.004f, 0.3f, 0.8f});
    spec.wetEdge = WetEdgeSpec{0.65f, 0.5f};
    return spec;
}

BrushSpec neonVersion() {
    BrushSpec spec = stamped(line(T::neon, 1, 0.011f, 2.5f), plainStamp(0.05f, 0.12f, 0.15f));
    spec.core = CoreSpec{0.28f, 0.7f};
    return spec;
}

BrushSpec rainbowVersion() {
    BrushSpec spec =
        stamped(line(T::rainbow, 1, 0.014f), plainStamp(0.08f, 1, 1), slowIsHeavy(0.85f, 1.05f, 1));
    spec.hueCycle = 0.6f;
    return spec;
}

std::vector<BrushSpec> versionsOf(DrawingTool tool) {
    switch (tool) {
    case T::brush:
        return brushVersions();
    case T::eraser:
        return {unsmoothed(line(T::eraser, 1, 0.03f), BrushPaint::nothing)};
    case T::pen:
        return {line(T::pen, 1, 0.009f)};
    case T::highlighter:
        return highlighterVersions();
    case T::fill:
        return {unsmoothed(line(T::fill, 1, 0.012f), BrushPaint::wholeCanvas)};
    case T::pencil:
        return pencilVersions();
    case T::marker:
        return {stamped(withOpacity(line(T::marker, 1, 0.02f), 0.85f, 1), plainStamp(0.08f, 1, 0.9f),
                        slowIsHeavy(0.85f, 1.05f, 1))};
    case T::airbrush:
        return {stamped(line(T::airbrush, 1, 0.08f), plainStamp(0.05f, 0.06f, 0),
                        slowIsHeavy(0.8f, 1.1f, 0.3f, 1))};
    case T::calligraphy:
        return {stamped(line(T::calligraphy, 1, 0.02f), plainStamp(0.04f, 1, 1, 0.2f, -45),
                        slowIsHeavy(0.75f, 1.1f, 1))};
    case T::crayon:
        return {
            grainy(stamped(line(T::crayon, 1, 0.016f),
                           {0.07f, 0.85f, StampTip::round, 0.85f, 0.75f, 0, false, 0.08f, 180, 0.25f, 0.3f},
                           slowIsHeavy(0.9f, 1.05f, 0.75f)),
                   {0.0035f, 0.32f, 0.15f})};
    case T::neon:
        return {neonVersion()};
    case T::chalk:
        return {grainy(stamped(line(T::chalk, 1, 0.022f),
                               {0.1f, 0.7f, StampTip::round, 0.55f, 1, 0, false, 0.3f, 180, 0.4f, 0.5f},
                               slowIsHeavy(0.9f, 1.05f, 0.7f)),
                       {0.005f, 0.4f, 0.05f})};
    case T::rainbow:
        return {rainbowVersion()};
    case T::watercolour:
        return {watercolourVersion()};
    case T::glitter:
        return {
            glitterSpec(1, {0.3f, 0.45f, 0.9f, 0.18f, 0}),
            glitterSpec(2, {0.3f, 0.45f, 0.9f, 0.18f, 0}),
            glitterSpec(3, {0.3f, 0.45f, 0.9f, 0, 0}),
            glitterSpec(4, {0.3f, 0.25f, 1, 0, 0.1f}),
        };
    }
    return {line(tool, 1, 0.012f)};
}

const std::array<std::vector<BrushSpec>, allDrawingTools.size()>& table() {
    static const auto built = [] {
        std::array<std::vector<BrushSpec>, allDrawingTools.size()> lists;
        for (DrawingTool tool : allDrawingTools) {
            lists[static_cast<size_t>(tool)] = versionsOf(tool);
        }
        return lists;
    }();
    return built;
}

} // namespace

const std::vector<BrushSpec>& versions(DrawingTool tool) {
    return table()[static_cast<size_t>(tool)];
}

const BrushSpec& current(DrawingTool tool) {
    return versions(tool).back();
}

const BrushSpec& spec(DrawingTool tool, uint32_t version) {
    const auto& list = versions(tool);
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        if (it->version <= version) {
            return *it;
        }
    }
    return list.front();
}

const std::vector<DrawingTool>& offered() {
    static const std::vector<DrawingTool> tools{
        T::pen,  T::pencil,  T::brush,       T::calligraphy, T::airbrush,    T::crayon, T::chalk,
        T::neon, T::rainbow, T::watercolour, T::glitter,     T::highlighter, T::fill,   T::eraser};
    return tools;
}

BrushSpec brush(const Stroke& stroke) {
    if (stroke.brushRecipe) {
        return stroke.brushRecipe->resolve();
    }
    return spec(stroke.tool, stroke.brushVersion);
}

} // namespace orvi::Brushes
