#include "OrviCore/Wire/RevisionOperations.h"

namespace orvi::RevisionWire {

namespace {

using Label = ProtoFieldDescriptor::Label;

// Either geometry field sets its own case, replacing the one read before.
template <class Case>
ProtoResult<void> storeGeometry(std::optional<FillOperation::OneOf_Geometry>& geometry,
                                ProtoResult<std::vector<uint8_t>>&& bytes) {
    if (!bytes) {
        return std::unexpected(bytes.error());
    }
    geometry = Case{std::move(*bytes)};
    return {};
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

void Point::encodeFields(ProtoWriter& writer) const {
    writer.writeFloatIfSet(1, x);
    writer.writeFloatIfSet(2, y);
    if (pressure) {
        writer.writeFloat(3, *pressure);
    }
    if (timeOffsetMillis) {
        writer.writeUInt32(4, *timeOffsetMillis);
    }
}

ProtoResult<void> Point::decodeFields(ProtoReader& reader) {
    return reader.readFields([&](ProtoTag tag) -> ProtoResult<void> {
        switch (tag.field) {
        case 1:
            return store(x, reader.readFloat(tag));
        case 2:
            return store(y, reader.readFloat(tag));
        case 3:
            return store(pressure, reader.readFloat(tag));
        case 4:
            return store(timeOffsetMillis, reader.readUInt32(tag));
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

void ImageFrame::encodeFields(ProtoWriter& writer) const {
    if (argb) {
        writer.writeFixed32(1, *argb);
    }
    writer.writeFloatIfSet(2, width);
    writer.writeFloatIfSet(3, corner);
    writer.writeUInt32IfSet(4, style);
}

ProtoResult<void> ImageFrame::decodeFields(ProtoReader& reader) {
    return reader.readFields([&](ProtoTag tag) -> ProtoResult<void> {
        switch (tag.field) {
        case 1:
            return store(argb, reader.readFixed32(tag));
        case 2:
            return store(width, reader.readFloat(tag));
        case 3:
            return store(corner, reader.readFloat(tag));
        case 4:
            return store(style, reader.readUInt32(tag));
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

void StrokeOperation::encodeFields(ProtoWriter& writer) const {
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
}

ProtoResult<void> StrokeOperation::decodeFields(ProtoReader& reader) {
    return reader.readFields([&](ProtoTag tag) -> ProtoResult<void> {
        switch (tag.field) {
        case 1:
            return store(strokeId, reader.readString(tag));
        case 2:
            return store(authorUserId, reader.readString(tag));
        case 3:
            return store(authorDeviceId, reader.readString(tag));
        case 4:
            return store(tool, reader.readUInt32(tag));
        case 5:
            return store(colorArgb, reader.readFixed32(tag));
        case 6:
            return store(width, reader.readFloat(tag));
        case 7:
            return storeAppended(points, reader.readMessage<Point>(tag));
        case 8:
            return store(brushVersion, reader.readUInt32(tag));
        case 9:
            return reader.readFixed32s(tag, glitterColorsArgb);
        case 10:
            return store(brushRecipeIndex, reader.readUInt32(tag));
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

void ImageOperation::encodeFields(ProtoWriter& writer) const {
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
}

ProtoResult<void> ImageOperation::decodeFields(ProtoReader& reader) {
    return reader.readFields([&](ProtoTag tag) -> ProtoResult<void> {
        switch (tag.field) {
        case 1:
            return store(imageId, reader.readString(tag));
        case 2:
            return store(authorUserId, reader.readString(tag));
        case 3:
            return store(authorDeviceId, reader.readString(tag));
        case 4:
            return store(partIndex, reader.readUInt32(tag));
        case 5:
            return store(center, reader.readMessage<Point>(tag));
        case 6:
            return store(width, reader.readFloat(tag));
        case 7:
            return store(rotationDegrees, reader.readFloat(tag));
        case 8:
            return store(aspectRatio, reader.readFloat(tag));
        case 9:
            return store(frame, reader.readMessage<ImageFrame>(tag));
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

void TextOperation::encodeFields(ProtoWriter& writer) const {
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
}

ProtoResult<void> TextOperation::decodeFields(ProtoReader& reader) {
    return reader.readFields([&](ProtoTag tag) -> ProtoResult<void> {
        switch (tag.field) {
        case 1:
            return store(textId, reader.readString(tag));
        case 2:
            return store(authorUserId, reader.readString(tag));
        case 3:
            return store(authorDeviceId, reader.readString(tag));
        case 4:
            return store(text, reader.readString(tag));
        case 5:
            return store(font, reader.readUInt32(tag));
        case 6:
            return store(textArgb, reader.readFixed32(tag));
        case 7:
            return store(backgroundArgb, reader.readFixed32(tag));
        case 8:
            return store(center, reader.readMessage<Point>(tag));
        case 9:
            return store(width, reader.readFloat(tag));
        case 10:
            return store(rotationDegrees, reader.readFloat(tag));
        case 11:
            return store(aspectRatio, reader.readFloat(tag));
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

void ShapeOperation::encodeFields(ProtoWriter& writer) const {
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
}

ProtoResult<void> ShapeOperation::decodeFields(ProtoReader& reader) {
    return reader.readFields([&](ProtoTag tag) -> ProtoResult<void> {
        switch (tag.field) {
        case 1:
            return store(shapeId, reader.readString(tag));
        case 2:
            return store(authorUserId, reader.readString(tag));
        case 3:
            return store(authorDeviceId, reader.readString(tag));
        case 4:
            return store(kind, reader.readUInt32(tag));
        case 5:
            return store(colorArgb, reader.readFixed32(tag));
        case 6:
            return store(strokeWidth, reader.readFloat(tag));
        case 7:
            return store(corner, reader.readFloat(tag));
        case 8:
            return store(center, reader.readMessage<Point>(tag));
        case 9:
            return store(width, reader.readFloat(tag));
        case 10:
            return store(rotationDegrees, reader.readFloat(tag));
        case 11:
            return store(aspectRatio, reader.readFloat(tag));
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

void FillOperation::encodeFields(ProtoWriter& writer) const {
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
}

ProtoResult<void> FillOperation::decodeFields(ProtoReader& reader) {
    return reader.readFields([&](ProtoTag tag) -> ProtoResult<void> {
        switch (tag.field) {
        case 1:
            return store(fillId, reader.readString(tag));
        case 2:
            return store(authorUserId, reader.readString(tag));
        case 3:
            return store(authorDeviceId, reader.readString(tag));
        case 4:
            return store(gridWidth, reader.readUInt32(tag));
        case 5:
            return store(gridHeight, reader.readUInt32(tag));
        case 6:
            return store(algorithmVersion, reader.readUInt32(tag));
        case 7:
            return store(colorArgb, reader.readFixed32(tag));
        case 8:
            return storeGeometry<FillOperation::ContourDeltas>(geometry, reader.readBytes(tag));
        case 9:
            return storeGeometry<FillOperation::PackedMask>(geometry, reader.readBytes(tag));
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

void StyleOperation::encodeFields(ProtoWriter& writer) const {
    writer.writeStringIfSet(1, editId);
    writer.writeStringIfSet(2, authorUserId);
    writer.writeStringIfSet(3, authorDeviceId);
    writer.writeStringIfSet(4, targetId);
    writer.writeFixed32IfSet(5, colorArgb);
}

ProtoResult<void> StyleOperation::decodeFields(ProtoReader& reader) {
    return reader.readFields([&](ProtoTag tag) -> ProtoResult<void> {
        switch (tag.field) {
        case 1:
            return store(editId, reader.readString(tag));
        case 2:
            return store(authorUserId, reader.readString(tag));
        case 3:
            return store(authorDeviceId, reader.readString(tag));
        case 4:
            return store(targetId, reader.readString(tag));
        case 5:
            return store(colorArgb, reader.readFixed32(tag));
        default:
            return reader.skip(tag);
        }
    });
}

} // namespace orvi::RevisionWire
