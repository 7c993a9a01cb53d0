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

ProtoWriter LiveComment::encodeFields(ProtoWriter writer) const {
    writer.writeStringIfSet(1, commentId);
    writer.writeStringIfSet(2, body);
    writer.writeUInt64IfSet(3, clientTimestampMillis);
    return writer;
}

void LiveComment::decodeFields(ProtoReader& reader) {
    reader.readFields([&](ProtoTag tag) {
        switch (tag.field) {
        case 1:
            return reader.readString(tag, commentId);
        case 2:
            return reader.readString(tag, body);
        case 3:
            return reader.readUInt64(tag, clientTimestampMillis);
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

ProtoWriter IdeaRoll::encodeFields(ProtoWriter writer) const {
    writer.writeStringIfSet(1, audience);
    writer.writeUInt32IfSet(2, index);
    return writer;
}

void IdeaRoll::decodeFields(ProtoReader& reader) {
    reader.readFields([&](ProtoTag tag) {
        switch (tag.field) {
        case 1:
            return reader.readString(tag, audience);
        case 2:
            return reader.readUInt32(tag, index);
        default:
            return reader.skip(tag);
        }
    });
}

} // namespace orvi::LiveWire
