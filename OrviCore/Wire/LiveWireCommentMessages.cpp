#include "OrviCore/Wire/LiveWireCommentMessages.h"

namespace orvi::LiveWire {

namespace {

using Label = ProtoFieldDescriptor::Label;

} // namespace

// LiveComment

const std::vector<ProtoFieldDescriptor>& LiveComment::protoFields() {
    static const std::vector<ProtoFieldDescriptor> fields{
        {"comment_id", 1, "string", Label::singular},
        {"body", 2, "string", Label::singular},
        {"client_timestamp_millis", 3, "uint64", Label::singular},
    };
    return fields;
}

void LiveComment::encodeFields(ProtoWriter& writer) const {
    writer.writeStringIfSet(1, commentId);
    writer.writeStringIfSet(2, body);
    writer.writeUInt64IfSet(3, clientTimestampMillis);
}

ProtoResult<void> LiveComment::decodeFields(ProtoReader& reader) {
    return reader.readFields([&](ProtoTag tag) -> ProtoResult<void> {
        switch (tag.field) {
        case 1:
            return store(commentId, reader.readString(tag));
        case 2:
            return store(body, reader.readString(tag));
        case 3:
            return store(clientTimestampMillis, reader.readUInt64(tag));
        default:
            return reader.skip(tag);
        }
    });
}

// IdeaRoll

const std::vector<ProtoFieldDescriptor>& IdeaRoll::protoFields() {
    static const std::vector<ProtoFieldDescriptor> fields{
        {"audience", 1, "string", Label::singular},
        {"index", 2, "uint32", Label::singular},
    };
    return fields;
}

void IdeaRoll::encodeFields(ProtoWriter& writer) const {
    writer.writeStringIfSet(1, audience);
    writer.writeUInt32IfSet(2, index);
}

ProtoResult<void> IdeaRoll::decodeFields(ProtoReader& reader) {
    return reader.readFields([&](ProtoTag tag) -> ProtoResult<void> {
        switch (tag.field) {
        case 1:
            return store(audience, reader.readString(tag));
        case 2:
            return store(index, reader.readUInt32(tag));
        default:
            return reader.skip(tag);
        }
    });
}

} // namespace orvi::LiveWire
