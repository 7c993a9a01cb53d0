#include "OrviCore/Wire/RevisionOperations.h"

namespace orvi::RevisionWire {

namespace {

using Label = ProtoFieldDescriptor::Label;

// Either geometry field sets its own case, replacing the one read before.
template <class Case>
void readGeometry(ProtoReader& reader, ProtoTag tag, std::optional<FillOperation::OneOf_Geometry>& geometry) {
    std::vector<uint8_t> bytes;
    reader.readBytes(tag, bytes);
    geometry = Case{std::move(bytes)};
}

} // namespace

// Point

const std::vector<ProtoFieldDescriptor>& Point::protoFields() {
    static const std::vector<ProtoFieldDescriptor> fields{
        {"x", 1, "float", Label::singular},
        {"y", 2, "float", Label::singular},
        {"pressure", 3, "float", Label::optional},
        {"time_offset_millis", 4, "uint32", Label::optional},
    };
    return fields;
}

void Point::decodeFields(ProtoReader& reader) {
    reader.readFields([&](ProtoTag tag) {
        switch (tag.field) {
        case 1:
            return reader.readFloat(tag, x);
        case 2:
            return reader.readFloat(tag, y);
        case 3:
            return reader.readFloat(tag, pressure);
        case 4:
            return reader.readUInt32(tag, timeOffsetMillis);
        default:
            return reader.skip(tag);
        }
    });
}

// ImageFrame

const std::vector<ProtoFieldDescriptor>& ImageFrame::protoFields() {
    static const std::vector<ProtoFieldDescriptor> fields{
        {"argb", 1, "fixed32", Label::optional},
        {"width", 2, "float", Label::singular},
        {"corner", 3, "float", Label::singular},
        {"style", 4, "FrameStyle", Label::singular},
    };
    return fields;
}

ProtoWriter ImageFrame::encodeFields(ProtoWriter writer) const {
    if (argb) {
        writer.writeFixed32(1, *argb);
    }
    writer.writeFloatIfSet(2, width);
    writer.writeFloatIfSet(3, corner);
    writer.writeUInt32IfSet(4, style);
    return writer;
}

void ImageFrame::decodeFields(ProtoReader& reader) {
    reader.readFields([&](ProtoTag tag) {
        switch (tag.field) {
        case 1:
            return reader.readFixed32(tag, argb);
        case 2:
            return reader.readFloat(tag, width);
        case 3:
            return reader.readFloat(tag, corner);
        case 4:
            return reader.readUInt32(tag, style);
        default:
            return reader.skip(tag);
        }
    });
}

// StrokeOperation

const std::vector<ProtoFieldDescriptor>& StrokeOperation::protoFields() {
    static const std::vector<ProtoFieldDescriptor> fields{
        {"stroke_id", 1, "string", Label::singular},
        {"author_user_id", 2, "string", Label::singular},
        {"author_device_id", 3, "string", Label::singular},
        {"tool", 4, "Tool", Label::singular},
        {"color_argb", 5, "fixed32", Label::singular},
        {"width", 6, "float", Label::singular},
        {"points", 7, "Point", Label::repeated},
        {"brush_version", 8, "uint32", Label::singular},
        {"glitter_colors_argb", 9, "fixed32", Label::repeated},
        {"brush_recipe_index", 10, "uint32", Label::singular},
    };
    return fields;
}

ProtoWriter StrokeOperation::encodeFields(ProtoWriter writer) const {
    writer.writeStringIfSet(1, strokeId);
    writer.writeStringIfSet(2, authorUserId);
    writer.writeStringIfSet(3, authorDeviceId);
    writer.writeUInt32IfSet(4, tool);
    writer.writeFixed32IfSet(5, colorArgb);
    writer.writeFloatIfSet(6, width);
    for (const Point& point : points) {
        writer.writeMessage(7, point);
    }
    writer.writeUInt32IfSet(8, brushVersion);
    for (const uint32_t colour : glitterColorsArgb) {
        writer.writeFixed32(9, colour);
    }
    writer.writeUInt32IfSet(10, brushRecipeIndex);
    return writer;
}

void StrokeOperation::decodeFields(ProtoReader& reader) {
    reader.readFields([&](ProtoTag tag) {
        switch (tag.field) {
        case 1:
            return reader.readString(tag, strokeId);
        case 2:
            return reader.readString(tag, authorUserId);
        case 3:
            return reader.readString(tag, authorDeviceId);
        case 4:
            return reader.readUInt32(tag, tool);
        case 5:
            return reader.readFixed32(tag, colorArgb);
        case 6:
            return reader.readFloat(tag, width);
        case 7:
            return reader.readMessage(tag, points.emplace_back());
        case 8:
            return reader.readUInt32(tag, brushVersion);
        case 9:
            return reader.readFixed32s(tag, glitterColorsArgb);
        case 10:
            return reader.readUInt32(tag, brushRecipeIndex);
        default:
            return reader.skip(tag);
        }
    });
}

// ImageOperation

const std::vector<ProtoFieldDescriptor>& ImageOperation::protoFields() {
    static const std::vector<ProtoFieldDescriptor> fields{
        {"image_id", 1, "string", Label::singular},
        {"author_user_id", 2, "string", Label::singular},
        {"author_device_id", 3, "string", Label::singular},
        {"part_index", 4, "uint32", Label::singular},
        {"center", 5, "Point", Label::singular},
        {"width", 6, "float", Label::singular},
        {"rotation_degrees", 7, "float", Label::singular},
        {"aspect_ratio", 8, "float", Label::singular},
        {"frame", 9, "ImageFrame", Label::singular},
    };
    return fields;
}

ProtoWriter ImageOperation::encodeFields(ProtoWriter writer) const {
    writer.writeStringIfSet(1, imageId);
    writer.writeStringIfSet(2, authorUserId);
    writer.writeStringIfSet(3, authorDeviceId);
    writer.writeUInt32IfSet(4, partIndex);
    if (center) {
        writer.writeMessage(5, *center);
    }
    writer.writeFloatIfSet(6, width);
    writer.writeFloatIfSet(7, rotationDegrees);
    writer.writeFloatIfSet(8, aspectRatio);
    if (frame) {
        writer.writeMessage(9, *frame);
    }
    return writer;
}

void ImageOperation::decodeFields(ProtoReader& reader) {
    reader.readFields([&](ProtoTag tag) {
        switch (tag.field) {
        case 1:
            return reader.readString(tag, imageId);
        case 2:
            return reader.readString(tag, authorUserId);
        case 3:
            return reader.readString(tag, authorDeviceId);
        case 4:
            return reader.readUInt32(tag, partIndex);
        case 5:
            return reader.readMessage(tag, center.emplace());
        case 6:
            return reader.readFloat(tag, width);
        case 7:
            return reader.readFloat(tag, rotationDegrees);
        case 8:
            return reader.readFloat(tag, aspectRatio);
        case 9:
            return reader.readMessage(tag, frame.emplace());
        default:
            return reader.skip(tag);
        }
    });
}

// TextOperation

const std::vector<ProtoFieldDescriptor>& TextOperation::protoFields() {
    static const std::vector<ProtoFieldDescriptor> fields{
        {"text_id", 1, "string", Label::singular},
        {"author_user_id", 2, "string", Label::singular},
        {"author_device_id", 3, "string", Label::singular},
        {"text", 4, "string", Label::singular},
        {"font", 5, "TextFont", Label::singular},
        {"text_argb", 6, "fixed32", Label::singular},
        {"background_argb", 7, "fixed32", Label::optional},
        {"center", 8, "Point", Label::singular},
        {"width", 9, "float", Label::singular},
        {"rotation_degrees", 10, "float", Label::singular},
        {"aspect_ratio", 11, "float", Label::singular},
    };
    return fields;
}

ProtoWriter TextOperation::encodeFields(ProtoWriter writer) const {
    writer.writeStringIfSet(1, textId);
    writer.writeStringIfSet(2, authorUserId);
    writer.writeStringIfSet(3, authorDeviceId);
    writer.writeStringIfSet(4, text);
    writer.writeUInt32IfSet(5, font);
    writer.writeFixed32IfSet(6, textArgb);
    if (backgroundArgb) {
        writer.writeFixed32(7, *backgroundArgb);
    }
    if (center) {
        writer.writeMessage(8, *center);
    }
    writer.writeFloatIfSet(9, width);
    writer.writeFloatIfSet(10, rotationDegrees);
    writer.writeFloatIfSet(11, aspectRatio);
    return writer;
}

void TextOperation::decodeFields(ProtoReader& reader) {
    reader.readFields([&](ProtoTag tag) {
        switch (tag.field) {
        case 1:
            return reader.readString(tag, textId);
        case 2:
            return reader.readString(tag, authorUserId);
        case 3:
            return reader.readString(tag, authorDeviceId);
        case 4:
            return reader.readString(tag, text);
        case 5:
            return reader.readUInt32(tag, font);
        case 6:
            return reader.readFixed32(tag, textArgb);
        case 7:
            return reader.readFixed32(tag, backgroundArgb);
        case 8:
            return reader.readMessage(tag, center.emplace());
        case 9:
            return reader.readFloat(tag, width);
        case 10:
            return reader.readFloat(tag, rotationDegrees);
        case 11:
            return reader.readFloat(tag, aspectRatio);
        default:
            return reader.skip(tag);
        }
    });
}

// ShapeOperation

const std::vector<ProtoFieldDescriptor>& ShapeOperation::protoFields() {
    static const std::vector<ProtoFieldDescriptor> fields{
        {"shape_id", 1, "string", Label::singular},
        {"author_user_id", 2, "string", Label::singular},
        {"author_device_id", 3, "string", Label::singular},
        {"kind", 4, "ShapeKind", Label::singular},
        {"color_argb", 5, "fixed32", Label::singular},
        {"stroke_width", 6, "float", Label::singular},
        {"corner", 7, "float", Label::singular},
        {"center", 8, "Point", Label::singular},
        {"width", 9, "float", Label::singular},
        {"rotation_degrees", 10, "float", Label::singular},
        {"aspect_ratio", 11, "float", Label::singular},
    };
    return fields;
}

ProtoWriter ShapeOperation::encodeFields(ProtoWriter writer) const {
    writer.writeStringIfSet(1, shapeId);
    writer.writeStringIfSet(2, authorUserId);
    writer.writeStringIfSet(3, authorDeviceId);
    writer.writeUInt32IfSet(4, kind);
    writer.writeFixed32IfSet(5, colorArgb);
    writer.writeFloatIfSet(6, strokeWidth);
    writer.writeFloatIfSet(7, corner);
    if (center) {
        writer.writeMessage(8, *center);
    }
    writer.writeFloatIfSet(9, width);
    writer.writeFloatIfSet(10, rotationDegrees);
    writer.writeFloatIfSet(11, aspectRatio);
    return writer;
}

void ShapeOperation::decodeFields(ProtoReader& reader) {
    reader.readFields([&](ProtoTag tag) {
        switch (tag.field) {
        case 1:
            return reader.readString(tag, shapeId);
        case 2:
            return reader.readString(tag, authorUserId);
        case 3:
            return reader.readString(tag, authorDeviceId);
        case 4:
            return reader.readUInt32(tag, kind);
        case 5:
            return reader.readFixed32(tag, colorArgb);
        case 6:
            return reader.readFloat(tag, strokeWidth);
        case 7:
            return reader.readFloat(tag, corner);
        case 8:
            return reader.readMessage(tag, center.emplace());
        case 9:
            return reader.readFloat(tag, width);
        case 10:
            return reader.readFloat(tag, rotationDegrees);
        case 11:
            return reader.readFloat(tag, aspectRatio);
        default:
            return reader.skip(tag);
        }
    });
}

// FillOperation

const std::vector<ProtoFieldDescriptor>& FillOperation::protoFields() {
    static const std::vector<ProtoFieldDescriptor> fields{
        {"fill_id", 1, "string", Label::singular},
        {"author_user_id", 2, "string", Label::singular},
        {"author_device_id", 3, "string", Label::singular},
        {"grid_width", 4, "uint32", Label::singular},
        {"grid_height", 5, "uint32", Label::singular},
        {"algorithm_version", 6, "uint32", Label::singular},
        {"color_argb", 7, "fixed32", Label::singular},
        {"contour_deltas", 8, "bytes", Label::oneof},
        {"packed_mask", 9, "bytes", Label::oneof},
    };
    return fields;
}

ProtoWriter FillOperation::encodeFields(ProtoWriter writer) const {
    writer.writeStringIfSet(1, fillId);
    writer.writeStringIfSet(2, authorUserId);
    writer.writeStringIfSet(3, authorDeviceId);
    writer.writeUInt32IfSet(4, gridWidth);
    writer.writeUInt32IfSet(5, gridHeight);
    writer.writeUInt32IfSet(6, algorithmVersion);
    writer.writeFixed32IfSet(7, colorArgb);
    if (geometry) {
        if (const auto* contours = std::get_if<ContourDeltas>(&*geometry)) {
            writer.writeBytes(8, contours->bytes);
        } else {
            writer.writeBytes(9, std::get<PackedMask>(*geometry).bytes);
        }
    }
    return writer;
}

void FillOperation::decodeFields(ProtoReader& reader) {
    reader.readFields([&](ProtoTag tag) {
        switch (tag.field) {
        case 1:
            return reader.readString(tag, fillId);
        case 2:
            return reader.readString(tag, authorUserId);
        case 3:
            return reader.readString(tag, authorDeviceId);
        case 4:
            return reader.readUInt32(tag, gridWidth);
        case 5:
            return reader.readUInt32(tag, gridHeight);
        case 6:
            return reader.readUInt32(tag, algorithmVersion);
        case 7:
            return reader.readFixed32(tag, colorArgb);
        case 8:
            return readGeometry<FillOperation::ContourDeltas>(reader, tag, geometry);
        case 9:
            return readGeometry<FillOperation::PackedMask>(reader, tag, geometry);
        default:
            return reader.skip(tag);
        }
    });
}

// StyleOperation

const std::vector<ProtoFieldDescriptor>& StyleOperation::protoFields() {
    static const std::vector<ProtoFieldDescriptor> fields{
        {"edit_id", 1, "string", Label::singular},          {"author_user_id", 2, "string", Label::singular},
        {"author_device_id", 3, "string", Label::singular}, {"target_id", 4, "string", Label::singular},
        {"color_argb", 5, "fixed32", Label::singular},
    };
    return fields;
}

ProtoWriter StyleOperation::encodeFields(ProtoWriter writer) const {
    writer.writeStringIfSet(1, editId);
    writer.writeStringIfSet(2, authorUserId);
    writer.writeStringIfSet(3, authorDeviceId);
    writer.writeStringIfSet(4, targetId);
    writer.writeFixed32IfSet(5, colorArgb);
    return writer;
}

void StyleOperation::decodeFields(ProtoReader& reader) {
    reader.readFields([&](ProtoTag tag) {
        switch (tag.field) {
        case 1:
            return reader.readString(tag, editId);
        case 2:
            return reader.readString(tag, authorUserId);
        case 3:
            return reader.readString(tag, authorDeviceId);
        case 4:
            return reader.readString(tag, targetId);
        case 5:
            return reader.readFixed32(tag, colorArgb);
        default:
            return reader.skip(tag);
        }
    });
}

} // namespace orvi::RevisionWire
