#include "OrviCore/Wire/RevisionDelta.h"

namespace orvi::RevisionWire {

namespace {

using Label = ProtoFieldDescriptor::Label;

} // namespace

// CanvasAspectRatio

const std::vector<ProtoFieldDescriptor>& CanvasAspectRatio::protoFields() {
    static const std::vector<ProtoFieldDescriptor> fields{
        {"width", 1, "uint32", Label::singular},
        {"height", 2, "uint32", Label::singular},
    };
    return fields;
}

ProtoWriter CanvasAspectRatio::encodeFields(ProtoWriter writer) const {
    writer.writeUInt32IfSet(1, width);
    writer.writeUInt32IfSet(2, height);
    return writer;
}

void CanvasAspectRatio::decodeFields(ProtoReader& reader) {
    reader.readFields([&](ProtoTag tag) {
        switch (tag.field) {
        case 1:
            return reader.readUInt32(tag, width);
        case 2:
            return reader.readUInt32(tag, height);
        default:
            return reader.skip(tag);
        }
    });
}

// Operation

const std::vector<ProtoFieldDescriptor>& Operation::protoFields() {
    static const std::vector<ProtoFieldDescriptor> fields{
        {"stroke", 1, "StrokeOperation", Label::oneof}, {"image", 2, "ImageOperation", Label::oneof},
        {"text", 3, "TextOperation", Label::oneof},     {"fill", 4, "FillOperation", Label::oneof},
        {"style", 5, "StyleOperation", Label::oneof},   {"shape", 6, "ShapeOperation", Label::oneof},
    };
    return fields;
}

ProtoWriter Operation::encodeFields(ProtoWriter writer) const {
    if (!operation) {
        return writer;
    }
    const auto field = static_cast<uint32_t>(operation->index() + 1);
    std::visit([&](const auto& message) { writer.writeMessage(field, message); }, *operation);
    return writer;
}

void Operation::decodeFields(ProtoReader& reader) {
    reader.readFields([&](ProtoTag tag) {
        switch (tag.field) {
        case 1:
            return reader.readMessage(tag, operation.emplace().emplace<StrokeOperation>());
        case 2:
            return reader.readMessage(tag, operation.emplace().emplace<ImageOperation>());
        case 3:
            return reader.readMessage(tag, operation.emplace().emplace<TextOperation>());
        case 4:
            return reader.readMessage(tag, operation.emplace().emplace<FillOperation>());
        case 5:
            return reader.readMessage(tag, operation.emplace().emplace<StyleOperation>());
        case 6:
            return reader.readMessage(tag, operation.emplace().emplace<ShapeOperation>());
        default:
            return reader.skip(tag);
        }
    });
}

// RevisionDelta

const std::vector<ProtoFieldDescriptor>& RevisionDelta::protoFields() {
    static const std::vector<ProtoFieldDescriptor> fields{
        {"format_version", 1, "uint32", Label::singular},
        {"canvas", 2, "CanvasAspectRatio", Label::singular},
        {"operations", 3, "Operation", Label::repeated},
        {"brush_recipes_json", 4, "string", Label::repeated},
    };
    return fields;
}

ProtoWriter RevisionDelta::encodeFields(ProtoWriter writer) const {
    writer.writeUInt32IfSet(1, formatVersion);
    if (canvas) {
        writer.writeMessage(2, *canvas);
    }
    for (const Operation& operation : operations) {
        writer.writeMessage(3, operation);
    }
    for (const std::string& recipe : brushRecipesJson) {
        writer.writeString(4, recipe);
    }
    return writer;
}

void RevisionDelta::decodeFields(ProtoReader& reader) {
    reader.readFields([&](ProtoTag tag) {
        switch (tag.field) {
        case 1:
            return reader.readUInt32(tag, formatVersion);
        case 2:
            return reader.readMessage(tag, canvas.emplace());
        case 3:
            return reader.readMessage(tag, operations.emplace_back());
        case 4:
            return reader.readString(tag, brushRecipesJson.emplace_back());
        default:
            return reader.skip(tag);
        }
    });
}

const std::map<std::string, std::vector<ProtoFieldDescriptor>>& schemaMessages() {
    static const std::map<std::string, std::vector<ProtoFieldDescriptor>> messages{
        {"Point", Point::protoFields()},
        {"StrokeOperation", StrokeOperation::protoFields()},
        {"ImageOperation", ImageOperation::protoFields()},
        {"ImageFrame", ImageFrame::protoFields()},
        {"TextOperation", TextOperation::protoFields()},
        {"ShapeOperation", ShapeOperation::protoFields()},
        {"FillOperation", FillOperation::protoFields()},
        {"StyleOperation", StyleOperation::protoFields()},
        {"Operation", Operation::protoFields()},
        {"CanvasAspectRatio", CanvasAspectRatio::protoFields()},
        {"RevisionDelta", RevisionDelta::protoFields()},
    };
    return messages;
}

} // namespace orvi::RevisionWire
