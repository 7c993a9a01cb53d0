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

void StyleEdit::encodeFields(ProtoWriter& writer) const {
    writer.writeStringIfSet(1, editId);
    writer.writeStringIfSet(2, authorUserId);
    writer.writeStringIfSet(3, authorDeviceId);
    writer.writeStringIfSet(4, targetId);
    writer.writeFixed32IfSet(5, colorArgb);
}

ProtoResult<void> StyleEdit::decodeFields(ProtoReader& reader) {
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

// StyleWithdraw

const std::vector<ProtoFieldDescriptor>& StyleWithdraw::protoFields() {
    static const std::vector<ProtoFieldDescriptor> fields{
        {"edit_id", 1, "string", Label::singular},
    };
    return fields;
}

void StyleWithdraw::encodeFields(ProtoWriter& writer) const {
    writer.writeStringIfSet(1, editId);
}

ProtoResult<void> StyleWithdraw::decodeFields(ProtoReader& reader) {
    return fields::decodeOnlyString(reader, editId);
}

} // namespace orvi::LiveWire
