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

void PlacedText::encodeFields(ProtoWriter& writer) const {
    writer.writeStringIfSet(1, text);
    writer.writeUInt32IfSet(2, font);
    writer.writeFixed32IfSet(3, textArgb);
    if (backgroundArgb) {
        writer.writeFixed32(4, *backgroundArgb);
    }
}

ProtoResult<void> PlacedText::decodeFields(ProtoReader& reader) {
    return reader.readFields([&](ProtoTag tag) -> ProtoResult<void> {
        switch (tag.field) {
        case 1:
            return store(text, reader.readString(tag));
        case 2:
            return store(font, reader.readUInt32(tag));
        case 3:
            return store(textArgb, reader.readFixed32(tag));
        case 4:
            return store(backgroundArgb, reader.readFixed32(tag));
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

void PlacedShape::encodeFields(ProtoWriter& writer) const {
    writer.writeUInt32IfSet(1, kind);
    writer.writeFixed32IfSet(2, colorArgb);
    writer.writeFloatIfSet(3, strokeWidth);
    writer.writeFloatIfSet(4, corner);
}

ProtoResult<void> PlacedShape::decodeFields(ProtoReader& reader) {
    return reader.readFields([&](ProtoTag tag) -> ProtoResult<void> {
        switch (tag.field) {
        case 1:
            return store(kind, reader.readUInt32(tag));
        case 2:
            return store(colorArgb, reader.readFixed32(tag));
        case 3:
            return store(strokeWidth, reader.readFloat(tag));
        case 4:
            return store(corner, reader.readFloat(tag));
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

void StickerPlace::encodeFields(ProtoWriter& writer) const {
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
}

ProtoResult<void> StickerPlace::decodeFields(ProtoReader& reader) {
    return reader.readFields([&](ProtoTag tag) -> ProtoResult<void> {
        switch (tag.field) {
        case 1:
            return store(stickerId, reader.readString(tag));
        case 2:
            return store(imageId, reader.readString(tag));
        case 3:
            return store(center, reader.readMessage<Point>(tag));
        case 4:
            return store(width, reader.readFloat(tag));
        case 5:
            return store(rotationDegrees, reader.readFloat(tag));
        case 6:
            return store(aspectRatio, reader.readFloat(tag));
        case 7:
            return store(text, reader.readMessage<PlacedText>(tag));
        case 8:
            return store(frame, reader.readMessage<ImageFrame>(tag));
        case 9:
            return store(shape, reader.readMessage<PlacedShape>(tag));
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

void StickerWithdraw::encodeFields(ProtoWriter& writer) const {
    writer.writeStringIfSet(1, stickerId);
}

ProtoResult<void> StickerWithdraw::decodeFields(ProtoReader& reader) {
    return fields::decodeOnlyString(reader, stickerId);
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

void StickerImageChunk::encodeFields(ProtoWriter& writer) const {
    fields::encodePiece(writer, imageId, index, count, data);
}

ProtoResult<void> StickerImageChunk::decodeFields(ProtoReader& reader) {
    return fields::decodePiece(reader, imageId, index, count, data);
}

} // namespace orvi::LiveWire
