#pragma once

#include "OrviCore/Drawing/RevisionEnums.h"
#include "OrviCore/Wire/LiveWireStrokeMessages.h"
#include "OrviCore/Wire/LiveWireText.h"
#include "OrviCore/Wire/ProtoFieldDescriptor.h"
#include "OrviCore/Wire/ProtoReader.h"
#include "OrviCore/Wire/ProtoWriter.h"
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
    static const std::vector<ProtoFieldDescriptor>& protoFields();
    ProtoWriter encodeFields(ProtoWriter writer) const;
    void decodeFields(ProtoReader& reader);
};

struct PlacedShape {
    uint32_t kind = 0; // RevisionWire::ShapeKind number
    uint32_t colorArgb = 0;
    float strokeWidth = 0;
    float corner = 0;

    friend bool operator==(const PlacedShape&, const PlacedShape&) = default;
    static const std::vector<ProtoFieldDescriptor>& protoFields();
    ProtoWriter encodeFields(ProtoWriter writer) const;
    void decodeFields(ProtoReader& reader);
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
    static const std::vector<ProtoFieldDescriptor>& protoFields();
    ProtoWriter encodeFields(ProtoWriter writer) const;
    void decodeFields(ProtoReader& reader);
};

struct StickerWithdraw {
    Text stickerId;

    friend bool operator==(const StickerWithdraw&, const StickerWithdraw&) = default;
    static const std::vector<ProtoFieldDescriptor>& protoFields();
    ProtoWriter encodeFields(ProtoWriter writer) const;
    void decodeFields(ProtoReader& reader);
};

struct StickerImageChunk {
    Text imageId;
    uint32_t index = 0; // from 0
    uint32_t count = 0;
    std::vector<uint8_t> data;

    friend bool operator==(const StickerImageChunk&, const StickerImageChunk&) = default;
    static const std::vector<ProtoFieldDescriptor>& protoFields();
    ProtoWriter encodeFields(ProtoWriter writer) const;
    void decodeFields(ProtoReader& reader);
};

} // namespace orvi::LiveWire
