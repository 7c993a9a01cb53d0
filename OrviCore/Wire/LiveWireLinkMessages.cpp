#include "OrviCore/Wire/LiveWireLinkMessages.h"

#include "OrviCore/Wire/LiveWireFields.h"

namespace orvi::LiveWire {

namespace {

using Label = ProtoFieldDescriptor::Label;

const std::vector<ProtoFieldDescriptor>& heartbeatFields() {
    static const std::vector<ProtoFieldDescriptor> fields{
        {"nonce", 1, "uint64", Label::singular},
    };
    return fields;
}

ProtoResult<void> decodeHeartbeat(ProtoReader& reader, uint64_t& nonce) {
    return fields::decodeOnlyFieldOne(reader,
                                      [&](ProtoTag tag) { return store(nonce, reader.readUInt64(tag)); });
}

} // namespace

// SessionLeave

const std::vector<ProtoFieldDescriptor>& SessionLeave::protoFields() {
    static const std::vector<ProtoFieldDescriptor> fields{
        {"reason", 1, "string", Label::singular},
    };
    return fields;
}

void SessionLeave::encodeFields(ProtoWriter& writer) const {
    writer.writeStringIfSet(1, reason);
}

ProtoResult<void> SessionLeave::decodeFields(ProtoReader& reader) {
    return fields::decodeOnlyString(reader, reason);
}

// HeartbeatPing and HeartbeatPong

const std::vector<ProtoFieldDescriptor>& HeartbeatPing::protoFields() {
    return heartbeatFields();
}

void HeartbeatPing::encodeFields(ProtoWriter& writer) const {
    writer.writeUInt64IfSet(1, nonce);
}

ProtoResult<void> HeartbeatPing::decodeFields(ProtoReader& reader) {
    return decodeHeartbeat(reader, nonce);
}

const std::vector<ProtoFieldDescriptor>& HeartbeatPong::protoFields() {
    return heartbeatFields();
}

void HeartbeatPong::encodeFields(ProtoWriter& writer) const {
    writer.writeUInt64IfSet(1, nonce);
}

ProtoResult<void> HeartbeatPong::decodeFields(ProtoReader& reader) {
    return decodeHeartbeat(reader, nonce);
}

// LinkProbe

const std::vector<ProtoFieldDescriptor>& LinkProbe::protoFields() {
    static const std::vector<ProtoFieldDescriptor> fields{
        {"nonce", 1, "uint64", Label::singular},
        {"index", 2, "uint32", Label::singular},
        {"echo", 3, "bool", Label::singular},
    };
    return fields;
}

void LinkProbe::encodeFields(ProtoWriter& writer) const {
    writer.writeUInt64IfSet(1, nonce);
    writer.writeUInt32IfSet(2, index);
    writer.writeBoolIfSet(3, echo);
}

ProtoResult<void> LinkProbe::decodeFields(ProtoReader& reader) {
    return reader.readFields([&](ProtoTag tag) -> ProtoResult<void> {
        switch (tag.field) {
        case 1:
            return store(nonce, reader.readUInt64(tag));
        case 2:
            return store(index, reader.readUInt32(tag));
        case 3:
            return store(echo, reader.readBool(tag));
        default:
            return reader.skip(tag);
        }
    });
}

} // namespace orvi::LiveWire
