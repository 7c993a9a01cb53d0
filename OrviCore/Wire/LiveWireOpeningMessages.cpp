#include "OrviCore/Wire/LiveWireOpeningMessages.h"

#include "OrviCore/Wire/LiveWireFields.h"

namespace orvi::LiveWire {

namespace {

using Label = ProtoFieldDescriptor::Label;

} // namespace

// SessionHello

const std::vector<ProtoFieldDescriptor>& SessionHello::protoFields() {
    static const std::vector<ProtoFieldDescriptor> fields{
        {"supported_protocol_versions", 1, "uint32", Label::repeated},
        {"fill_geometry_kinds", 2, "uint32", Label::repeated},
        {"supports_comments", 3, "bool", Label::singular},
        {"supports_idea_rolls", 4, "bool", Label::singular},
    };
    return fields;
}

ProtoWriter SessionHello::encodeFields(ProtoWriter writer) const {
    for (const uint32_t version : supportedProtocolVersions) {
        writer.writeUInt32(1, version);
    }
    for (const uint32_t kind : fillGeometryKinds) {
        writer.writeUInt32(2, kind);
    }
    writer.writeBoolIfSet(3, supportsComments);
    writer.writeBoolIfSet(4, supportsIdeaRolls);
    return writer;
}

void SessionHello::decodeFields(ProtoReader& reader) {
    reader.readFields([&](ProtoTag tag) {
        switch (tag.field) {
        case 1:
            return reader.readUInt32s(tag, supportedProtocolVersions);
        case 2:
            return reader.readUInt32s(tag, fillGeometryKinds);
        case 3:
            return reader.readBool(tag, supportsComments);
        case 4:
            return reader.readBool(tag, supportsIdeaRolls);
        default:
            return reader.skip(tag);
        }
    });
}

// AuthChallenge

const std::vector<ProtoFieldDescriptor>& AuthChallenge::protoFields() {
    static const std::vector<ProtoFieldDescriptor> fields{
        {"nonce", 1, "bytes", Label::singular},
        {"expires_at_millis", 2, "uint64", Label::singular},
    };
    return fields;
}

ProtoWriter AuthChallenge::encodeFields(ProtoWriter writer) const {
    writer.writeBytesIfSet(1, nonce);
    writer.writeUInt64IfSet(2, expiresAtMillis);
    return writer;
}

void AuthChallenge::decodeFields(ProtoReader& reader) {
    reader.readFields([&](ProtoTag tag) {
        switch (tag.field) {
        case 1:
            return reader.readBytes(tag, nonce);
        case 2:
            return reader.readUInt64(tag, expiresAtMillis);
        default:
            return reader.skip(tag);
        }
    });
}

// AuthResponse

const std::vector<ProtoFieldDescriptor>& AuthResponse::protoFields() {
    static const std::vector<ProtoFieldDescriptor> fields{
        {"signature", 1, "bytes", Label::singular},
    };
    return fields;
}

ProtoWriter AuthResponse::encodeFields(ProtoWriter writer) const {
    writer.writeBytesIfSet(1, signature);
    return writer;
}

void AuthResponse::decodeFields(ProtoReader& reader) {
    fields::decodeOnlyFieldOne(reader, [&](ProtoTag tag) { reader.readBytes(tag, signature); });
}

} // namespace orvi::LiveWire
