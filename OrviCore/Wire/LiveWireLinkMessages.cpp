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

void decodeHeartbeat(ProtoReader& reader, uint64_t& nonce) {
    fields::decodeOnlyFieldOne(reader, [&](ProtoTag tag) { reader.readUInt64(tag, nonce); });
}

} // namespace

// SessionLeave

const std::vector<ProtoFieldDescriptor>& SessionLeave::protoFields() {
    static const std::vector<ProtoFieldDescriptor> fields{
        {"reason", 1, "string", Label::singular},
    };
    return fields;
}

ProtoWriter SessionLeave::encodeFields(ProtoWriter writer) const {
    writer.writeStringIfSet(1, reason);
    return writer;
}

void SessionLeave::decodeFields(ProtoReader& reader) {
    fields::decodeOnlyString(reader, reason);
}

// HeartbeatPing and HeartbeatPong

const std::vector<ProtoFieldDescriptor>& HeartbeatPing::protoFields() {
    return heartbeatFields();
}

ProtoWriter HeartbeatPing::encodeFields(ProtoWriter writer) const {
    writer.writeUInt64IfSet(1, nonce);
    return writer;
}

void HeartbeatPing::decodeFields(ProtoReader& reader) {
    decodeHeartbeat(reader, nonce);
}

const std::vector<ProtoFieldDescriptor>& HeartbeatPong::protoFields() {
    return heartbeatFields();
}

ProtoWriter HeartbeatPong::encodeFields(ProtoWriter writer) const {
    writer.writeUInt64IfSet(1, nonce);
    return writer;
}

void HeartbeatPong::decodeFields(ProtoReader& reader) {
    decodeHeartbeat(reader, nonce);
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

ProtoWriter LinkProbe::encodeFields(ProtoWriter writer) const {
    writer.writeUInt64IfSet(1, nonce);
    writer.writeUInt32IfSet(2, index);
    writer.writeBoolIfSet(3, echo);
    return writer;
}

void LinkProbe::decodeFields(ProtoReader& reader) {
    reader.readFields([&](ProtoTag tag) {
        switch (tag.field) {
        case 1:
            return reader.readUInt64(tag, nonce);
        case 2:
            return reader.readUInt32(tag, index);
        case 3:
            return reader.readBool(tag, echo);
        default:
            return reader.skip(tag);
        }
    });
}

} // namespace orvi::LiveWire
