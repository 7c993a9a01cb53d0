#pragma once

#include "OrviCore/Wire/LiveWireText.h"
#include "OrviCore/Wire/ProtoSchema.h"
#include "OrviCore/Wire/RevisionOperations.h"

#include <cstdint>
#include <vector>

// A stroke travels while it is drawn: a begin with its style and first points, further points,
// then an end or a cancel. Point counts, tools and texts are bounded by the live session logic.
namespace orvi::LiveWire {

// The point record of the revision messages: the same fields, numbers and bytes.
using Point = RevisionWire::Point;

struct StrokeBegin {
    Text strokeId;
    uint32_t tool = 0; // live tool number, 0 to 14
    uint32_t colorArgb = 0;
    float width = 0;
    std::vector<Point> points;
    uint32_t brushVersion = 0;
    std::vector<uint32_t> glitterColorsArgb;
    Text brushRecipeJson; // empty for a stroke without a recipe

    friend bool operator==(const StrokeBegin&, const StrokeBegin&) = default;
};

struct StrokePoints {
    Text strokeId;
    std::vector<Point> points;

    friend bool operator==(const StrokePoints&, const StrokePoints&) = default;
};

struct StrokeEnd {
    Text strokeId;

    friend bool operator==(const StrokeEnd&, const StrokeEnd&) = default;
};

// The same bytes as StrokeEnd; only the envelope's payload case tells the two apart.
struct StrokeCancel {
    Text strokeId;

    friend bool operator==(const StrokeCancel&, const StrokeCancel&) = default;
};

} // namespace orvi::LiveWire

namespace orvi {

template <> struct ProtoSchema<LiveWire::StrokeBegin> {
    using Message = LiveWire::StrokeBegin;
    using enum ProtoFieldDescriptor::Label;
    static constexpr std::tuple fields{
        ProtoField{"stroke_id", 1, "string", singular, &Message::strokeId},
        ProtoField{"tool", 2, "uint32", singular, &Message::tool},
        ProtoField{"color_argb", 3, "fixed32", singular, &Message::colorArgb},
        ProtoField{"width", 4, "float", singular, &Message::width},
        ProtoField{"points", 5, "Point", repeated, &Message::points},
        ProtoField{"brush_version", 6, "uint32", singular, &Message::brushVersion},
        ProtoField{"glitter_colors_argb", 7, "fixed32", repeated, &Message::glitterColorsArgb},
        ProtoField{"brush_recipe_json", 8, "string", singular, &Message::brushRecipeJson},
    };
};

template <> struct ProtoSchema<LiveWire::StrokePoints> {
    using Message = LiveWire::StrokePoints;
    using enum ProtoFieldDescriptor::Label;
    static constexpr std::tuple fields{
        ProtoField{"stroke_id", 1, "string", singular, &Message::strokeId},
        ProtoField{"points", 2, "Point", repeated, &Message::points},
    };
};

template <> struct ProtoSchema<LiveWire::StrokeEnd> {
    using Message = LiveWire::StrokeEnd;
    using enum ProtoFieldDescriptor::Label;
    static constexpr std::tuple fields{
        ProtoField{"stroke_id", 1, "string", singular, &Message::strokeId},
    };
};

template <> struct ProtoSchema<LiveWire::StrokeCancel> {
    using Message = LiveWire::StrokeCancel;
    using enum ProtoFieldDescriptor::Label;
    static constexpr std::tuple fields{
        ProtoField{"stroke_id", 1, "string", singular, &Message::strokeId},
    };
};

} // namespace orvi
