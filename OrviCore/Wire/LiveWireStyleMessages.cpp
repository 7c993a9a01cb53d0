#include "OrviCore/Wire/LiveWireStyleMessages.h"

#include "OrviCore/Wire/LiveWireFields.h"

namespace orvi::LiveWire {

namespace {

using Label = ProtoFieldDescriptor::Label;

} // namespace

// StyleEdit

const std::vector<ProtoFieldDescriptor>& StyleEdit::protoFields() {
    static const std::vector<ProtoFieldDescriptor> fields{
        {"edit_id", 1, "string", Label::singular},          {"author_user_id", 2, "string", Label::singular},
        {"author_device_id", 3, "string", Label::singular}, {"target_id", 4, "string", Label::singular},
        {"color_argb", 5, "fixed32", Label::singular},
    };
    return fields;
}

ProtoWriter StyleEdit::encodeFields(ProtoWriter writer) const {
    writer.writeStringIfSet(1, editId);
    writer.writeStringIfSet(2, authorUserId);
    writer.writeStringIfSet(3, authorDeviceId);
    writer.writeStringIfSet(4, targetId);
    writer.writeFixed32IfSet(5, colorArgb);
    return writer;
}

void StyleEdit::decodeFields(ProtoReader& reader) {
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

// StyleWithdraw

const std::vector<ProtoFieldDescriptor>& StyleWithdraw::protoFields() {
    static const std::vector<ProtoFieldDescriptor> fields{
        {"edit_id", 1, "string", Label::singular},
    };
    return fields;
}

ProtoWriter StyleWithdraw::encodeFields(ProtoWriter writer) const {
    writer.writeStringIfSet(1, editId);
    return writer;
}

void StyleWithdraw::decodeFields(ProtoReader& reader) {
    fields::decodeOnlyString(reader, editId);
}

} // namespace orvi::LiveWire
