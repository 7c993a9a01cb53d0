#pragma once

#include "OrviCore/Drawing/RevisionEnums.h"
#include "OrviCore/Wire/LiveWireStrokeMessages.h"
#include "OrviCore/Wire/LiveWireText.h"
#include "OrviCore/Wire/ProtoSchema.h"
#include "OrviCore/Wire/RevisionOperations.h"

#include <cstdint>
#include <optional>
#include <vector>

// A placed picture, text box or shape travels whole in one StickerPlace; its picture follows
// apart, cut into StickerImageChunk pieces. Numbers are carried, never range-checked, here.
namespace orvi::LiveWire {

// The same four frame styles, numbers and schema names as the revision messages.
using FrameStyle = RevisionWire::FrameStyle;

// The frame record of the revision messages: the same fields, numbers and bytes. Its style is
// kept as the number received; a number above 3 names no FrameStyle.
using ImageFrame = RevisionWire::ImageFrame;

struct PlacedText {
    Text text;
    uint32_t font = 0; // RevisionWire::TextFont number
    uint32_t textArgb = 0;
    std::optional<uint32_t> backgroundArgb; // absent when there is no box behind the text

    friend bool operator==(const PlacedText&, const PlacedText&) = default;
};

struct PlacedShape {
    uint32_t kind = 0; // RevisionWire::ShapeKind number
    uint32_t colorArgb = 0;
    float strokeWidth = 0;
    float corner = 0;

    friend bool operator==(const PlacedShape&, const PlacedShape&) = default;
};

struct StickerPlace {
    Text stickerId;
    Text imageId;
    std::optional<Point> center;
    float width = 0; // fraction of the canvas width
    float rotationDegrees = 0;
    float aspectRatio = 0;
    std::optional<PlacedText> text;
    std::optional<ImageFrame> frame;
    std::optional<PlacedShape> shape;

    friend bool operator==(const StickerPlace&, const StickerPlace&) = default;
};

struct StickerWithdraw {
    Text stickerId;

    friend bool operator==(const StickerWithdraw&, const StickerWithdraw&) = default;
};

struct StickerImageChunk {
    Text imageId;
    uint32_t index = 0; // from 0
    uint32_t count = 0;
    std::vector<uint8_t> data;

    friend bool operator==(const StickerImageChunk&, const StickerImageChunk&) = default;
};

} // namespace orvi::LiveWire

namespace orvi {

template <> struct ProtoSchema<LiveWire::PlacedText> {
    using Message = LiveWire::PlacedText;
    using enum ProtoFieldDescriptor::Label;
    static constexpr std::tuple fields{
        ProtoField{"text", 1, "string", singular, &Message::text},
        ProtoField{"font", 2, "uint32", singular, &Message::font},
        ProtoField{"text_argb", 3, "fixed32", singular, &Message::textArgb},
        ProtoField{"background_argb", 4, "fixed32", optional, &Message::backgroundArgb},
    };
};

template <> struct ProtoSchema<LiveWire::PlacedShape> {
    using Message = LiveWire::PlacedShape;
    using enum ProtoFieldDescriptor::Label;
    static constexpr std::tuple fields{
        ProtoField{"kind", 1, "uint32", singular, &Message::kind},
        ProtoField{"color_argb", 2, "fixed32", singular, &Message::colorArgb},
        ProtoField{"stroke_width", 3, "float", singular, &Message::strokeWidth},
        ProtoField{"corner", 4, "float", singular, &Message::corner},
    };
};

template <> struct ProtoSchema<LiveWire::StickerPlace> {
    using Message = LiveWire::StickerPlace;
    using enum ProtoFieldDescriptor::Label;
    static constexpr std::tuple fields{
        ProtoField{"sticker_id", 1, "string", singular, &Message::stickerId},
        ProtoField{"image_id", 2, "string", singular, &Message::imageId},
        ProtoField{"center", 3, "Point", optional, &Message::center},
        ProtoField{"width", 4, "float", singular, &Message::width},
        ProtoField{"rotation_degrees", 5, "float", singular, &Message::rotationDegrees},
        ProtoField{"aspect_ratio", 6, "float", singular, &Message::aspectRatio},
        ProtoField{"text", 7, "PlacedText", optional, &Message::text},
        ProtoField{"frame", 8, "ImageFrame", optional, &Message::frame},
        ProtoField{"shape", 9, "PlacedShape", optional, &Message::shape},
    };
};

template <> struct ProtoSchema<LiveWire::StickerWithdraw> {
    using Message = LiveWire::StickerWithdraw;
    using enum ProtoFieldDescriptor::Label;
    static constexpr std::tuple fields{
        ProtoField{"sticker_id", 1, "string", singular, &Message::stickerId},
    };
};

template <> struct ProtoSchema<LiveWire::StickerImageChunk> {
    using Message = LiveWire::StickerImageChunk;
    using enum ProtoFieldDescriptor::Label;
    static constexpr std::tuple fields{
        ProtoField{"image_id", 1, "string", singular, &Message::imageId},
        ProtoField{"index", 2, "uint32", singular, &Message::index},
        ProtoField{"count", 3, "uint32", singular, &Message::count},
        ProtoField{"data", 4, "bytes", singular, &Message::data},
    };
};

} // namespace orvi
