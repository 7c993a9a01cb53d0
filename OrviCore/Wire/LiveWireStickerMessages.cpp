#include "OrviCore/Wire/LiveWireStickerMessages.h"

#include "OrviCore/Wire/LiveWireFields.h"

namespace orvi::LiveWire {

namespace {

using Label = ProtoFieldDescriptor::Label;

} // namespace

// PlacedText

const std::vector<ProtoFieldDescriptor>& PlacedText::protoFields() {
    static const std::vector<ProtoFieldDescriptor> fields{
        {"text", 1, "string", Label::singular},
        {"font", 2, "uint32", Label::singular},
        {"text_argb", 3, "fixed32", Label::singular},
        {"background_argb", 4, "fixed32", Label::optional},
    };
    return fields;
}

ProtoWriter PlacedText::encodeFields(ProtoWriter writer) const {
    writer.writeStringIfSet(1, text);
    writer.writeUInt32IfSet(2, font);
    writer.writeFixed32IfSet(3, textArgb);
    if (backgroundArgb) {
        writer.writeFixed32(4, *backgroundArgb);
    }
    return writer;
}

void PlacedText::decodeFields(ProtoReader& reader) {
    reader.readFields([&](ProtoTag tag) {
        switch (tag.field) {
        case 1:
            return reader.readString(tag, text);
        case 2:
            return reader.readUInt32(tag, font);
        case 3:
            return reader.readFixed32(tag, textArgb);
        case 4:
            return reader.readFixed32(tag, backgroundArgb);
        default:
            return reader.skip(tag);
        }
    });
}

// PlacedShape

const std::vector<ProtoFieldDescriptor>& PlacedShape::protoFields() {
    static const std::vector<ProtoFieldDescriptor> fields{
        {"kind", 1, "uint32", Label::singular},
        {"color_argb", 2, "fixed32", Label::singular},
        {"stroke_width", 3, "float", Label::singular},
        {"corner", 4, "float", Label::singular},
    };
    return fields;
}

ProtoWriter PlacedShape::encodeFields(ProtoWriter writer) const {
    writer.writeUInt32IfSet(1, kind);
    writer.writeFixed32IfSet(2, colorArgb);
    writer.writeFloatIfSet(3, strokeWidth);
    writer.writeFloatIfSet(4, corner);
    return writer;
}

void PlacedShape::decodeFields(ProtoReader& reader) {
    reader.readFields([&](ProtoTag tag) {
        switch (tag.field) {
        case 1:
            return reader.readUInt32(tag, kind);
        case 2:
            return reader.readFixed32(tag, colorArgb);
        case 3:
            return reader.readFloat(tag, strokeWidth);
        case 4:
            return reader.readFloat(tag, corner);
        default:
            return reader.skip(tag);
        }
    });
}

// StickerPlace

const std::vector<ProtoFieldDescriptor>& StickerPlace::protoFields() {
    static const std::vector<ProtoFieldDescriptor> fields{
        {"sticker_id", 1, "string", Label::singular},      {"image_id", 2, "string", Label::singular},
        {"center", 3, "Point", Label::optional},           {"width", 4, "float", Label::singular},
        {"rotation_degrees", 5, "float", Label::singular}, {"aspect_ratio", 6, "float", Label::singular},
        {"text", 7, "PlacedText", Label::optional},        {"frame", 8, "ImageFrame", Label::optional},
        {"shape", 9, "PlacedShape", Label::optional},
    };
    return fields;
}

ProtoWriter StickerPlace::encodeFields(ProtoWriter writer) const {
    writer.writeStringIfSet(1, stickerId);
    writer.writeStringIfSet(2, imageId);
    if (center) {
        writer.writeMessage(3, *center);
    }
    writer.writeFloatIfSet(4, width);
    writer.writeFloatIfSet(5, rotationDegrees);
    writer.writeFloatIfSet(6, aspectRatio);
    if (text) {
        writer.writeMessage(7, *text);
    }
    if (frame) {
        writer.writeMessage(8, *frame);
    }
    if (shape) {
        writer.writeMessage(9, *shape);
    }
    return writer;
}

void StickerPlace::decodeFields(ProtoReader& reader) {
    reader.readFields([&](ProtoTag tag) {
        switch (tag.field) {
        case 1:
            return reader.readString(tag, stickerId);
        case 2:
            return reader.readString(tag, imageId);
        case 3:
            return reader.readMessage(tag, center.emplace());
        case 4:
            return reader.readFloat(tag, width);
        case 5:
            return reader.readFloat(tag, rotationDegrees);
        case 6:
            return reader.readFloat(tag, aspectRatio);
        case 7:
            return reader.readMessage(tag, text.emplace());
        case 8:
            return reader.readMessage(tag, frame.emplace());
        case 9:
            return reader.readMessage(tag, shape.emplace());
        default:
            return reader.skip(tag);
        }
    });
}

// StickerWithdraw

const std::vector<ProtoFieldDescriptor>& StickerWithdraw::protoFields() {
    static const std::vector<ProtoFieldDescriptor> fields{
        {"sticker_id", 1, "string", Label::singular},
    };
    return fields;
}

ProtoWriter StickerWithdraw::encodeFields(ProtoWriter writer) const {
    writer.writeStringIfSet(1, stickerId);
    return writer;
}

void StickerWithdraw::decodeFields(ProtoReader& reader) {
    fields::decodeOnlyString(reader, stickerId);
}

// StickerImageChunk

const std::vector<ProtoFieldDescriptor>& StickerImageChunk::protoFields() {
    static const std::vector<ProtoFieldDescriptor> fields{
        {"image_id", 1, "string", Label::singular},
        {"index", 2, "uint32", Label::singular},
        {"count", 3, "uint32", Label::singular},
        {"data", 4, "bytes", Label::singular},
    };
    return fields;
}

ProtoWriter StickerImageChunk::encodeFields(ProtoWriter writer) const {
    return fields::encodePiece(writer, imageId, index, count, data);
}

void StickerImageChunk::decodeFields(ProtoReader& reader) {
    fields::decodePiece(reader, imageId, index, count, data);
}

} // namespace orvi::LiveWire
