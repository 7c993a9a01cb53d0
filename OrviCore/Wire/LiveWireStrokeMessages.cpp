#include "OrviCore/Wire/LiveWireStrokeMessages.h"

#include "OrviCore/Wire/LiveWireFields.h"

namespace orvi::LiveWire {

namespace {

using Label = ProtoFieldDescriptor::Label;

const std::vector<ProtoFieldDescriptor>& strokeIdFields() {
    static const std::vector<ProtoFieldDescriptor> fields{
        {"stroke_id", 1, "string", Label::singular},
    };
    return fields;
}

} // namespace

// StrokeBegin

const std::vector<ProtoFieldDescriptor>& StrokeBegin::protoFields() {
    static const std::vector<ProtoFieldDescriptor> fields{
        {"stroke_id", 1, "string", Label::singular},
        {"tool", 2, "uint32", Label::singular},
        {"color_argb", 3, "fixed32", Label::singular},
        {"width", 4, "float", Label::singular},
        {"points", 5, "Point", Label::repeated},
        {"brush_version", 6, "uint32", Label::singular},
        {"glitter_colors_argb", 7, "fixed32", Label::repeated},
        {"brush_recipe_json", 8, "string", Label::singular},
    };
    return fields;
}

ProtoWriter StrokeBegin::encodeFields(ProtoWriter writer) const {
    writer.writeStringIfSet(1, strokeId);
    writer.writeUInt32IfSet(2, tool);
    writer.writeFixed32IfSet(3, colorArgb);
    writer.writeFloatIfSet(4, width);
    for (const Point& point : points) {
        writer.writeMessage(5, point);
    }
    writer.writeUInt32IfSet(6, brushVersion);
    for (const uint32_t colour : glitterColorsArgb) {
        writer.writeFixed32(7, colour);
    }
    writer.writeStringIfSet(8, brushRecipeJson);
    return writer;
}

void StrokeBegin::decodeFields(ProtoReader& reader) {
    reader.readFields([&](ProtoTag tag) {
        switch (tag.field) {
        case 1:
            return reader.readString(tag, strokeId);
        case 2:
            return reader.readUInt32(tag, tool);
        case 3:
            return reader.readFixed32(tag, colorArgb);
        case 4:
            return reader.readFloat(tag, width);
        case 5:
            return reader.readMessage(tag, points.emplace_back());
        case 6:
            return reader.readUInt32(tag, brushVersion);
        case 7:
            return reader.readFixed32s(tag, glitterColorsArgb);
        case 8:
            return reader.readString(tag, brushRecipeJson);
        default:
            return reader.skip(tag);
        }
    });
}

// StrokePoints

const std::vector<ProtoFieldDescriptor>& StrokePoints::protoFields() {
    static const std::vector<ProtoFieldDescriptor> fields{
        {"stroke_id", 1, "string", Label::singular},
        {"points", 2, "Point", Label::repeated},
    };
    return fields;
}

ProtoWriter StrokePoints::encodeFields(ProtoWriter writer) const {
    writer.writeStringIfSet(1, strokeId);
    for (const Point& point : points) {
        writer.writeMessage(2, point);
    }
    return writer;
}

void StrokePoints::decodeFields(ProtoReader& reader) {
    reader.readFields([&](ProtoTag tag) {
        switch (tag.field) {
        case 1:
            return reader.readString(tag, strokeId);
        case 2:
            return reader.readMessage(tag, points.emplace_back());
        default:
            return reader.skip(tag);
        }
    });
}

// StrokeEnd and StrokeCancel

const std::vector<ProtoFieldDescriptor>& StrokeEnd::protoFields() {
    return strokeIdFields();
}

ProtoWriter StrokeEnd::encodeFields(ProtoWriter writer) const {
    writer.writeStringIfSet(1, strokeId);
    return writer;
}

void StrokeEnd::decodeFields(ProtoReader& reader) {
    fields::decodeOnlyString(reader, strokeId);
}

const std::vector<ProtoFieldDescriptor>& StrokeCancel::protoFields() {
    return strokeIdFields();
}

ProtoWriter StrokeCancel::encodeFields(ProtoWriter writer) const {
    writer.writeStringIfSet(1, strokeId);
    return writer;
}

void StrokeCancel::decodeFields(ProtoReader& reader) {
    fields::decodeOnlyString(reader, strokeId);
}

} // namespace orvi::LiveWire
