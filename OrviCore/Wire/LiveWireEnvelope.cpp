#include "OrviCore/Wire/LiveWireEnvelope.h"

#include <utility>

namespace orvi::LiveWire {

namespace {

using Label = ProtoFieldDescriptor::Label;
using Payload = std::optional<Envelope::OneOf_Payload>;
using PayloadReader = void (*)(ProtoReader&, ProtoTag, Payload&);

// A later payload field replaces the earlier payload whole, whatever its case.
template <size_t Index> void readPayload(ProtoReader& reader, ProtoTag tag, Payload& payload) {
    reader.readMessage(tag, std::get<Index>(payload.emplace(std::in_place_index<Index>)));
}

template <size_t... Index>
constexpr std::array<PayloadReader, sizeof...(Index)> payloadReaders(std::index_sequence<Index...>) {
    return {&readPayload<Index>...};
}

constexpr uint32_t highestPayloadField = payloadCases.back().number;

// Field number to the payload reader of its case, or null for a number that is no payload field.
constexpr std::array<PayloadReader, highestPayloadField + 1> payloadReaderByField = [] {
    constexpr auto readers = payloadReaders(std::make_index_sequence<payloadCases.size()>());
    std::array<PayloadReader, highestPayloadField + 1> byField{};
    for (size_t index = 0; index < payloadCases.size(); ++index) {
        byField[payloadCases[index].number] = readers[index];
    }
    return byField;
}();

} // namespace

const std::vector<ProtoFieldDescriptor>& Envelope::protoFields() {
    static const std::vector<ProtoFieldDescriptor> fields = [] {
        std::vector<ProtoFieldDescriptor> built{
            {"protocol_version", 1, "uint32", Label::singular},
            {"session_id", 2, "string", Label::singular},
            {"note_id", 3, "string", Label::singular},
            {"sender_user_id", 4, "string", Label::singular},
            {"sender_device_id", 5, "string", Label::singular},
            {"message_id", 6, "string", Label::singular},
            {"sequence", 7, "uint64", Label::singular},
            {"room_id", 8, "string", Label::singular},
        };
        for (const PayloadCase& payloadCase : payloadCases) {
            built.push_back({std::string(payloadCase.name), payloadCase.number, std::string(payloadCase.type),
                             Label::oneof});
        }
        return built;
    }();
    return fields;
}

ProtoWriter Envelope::encodeFields(ProtoWriter writer) const {
    writer.writeUInt32IfSet(1, protocolVersion);
    writer.writeStringIfSet(2, sessionId);
    writer.writeStringIfSet(3, noteId);
    writer.writeStringIfSet(4, senderUserId);
    writer.writeStringIfSet(5, senderDeviceId);
    writer.writeStringIfSet(6, messageId);
    writer.writeUInt64IfSet(7, sequence);
    writer.writeStringIfSet(8, roomId);
    if (payload) {
        const uint32_t field = payloadCases[payload->index()].number;
        std::visit([&](const auto& message) { writer.writeMessage(field, message); }, *payload);
    }
    return writer;
}

void Envelope::decodeFields(ProtoReader& reader) {
    reader.readFields([&](ProtoTag tag) {
        switch (tag.field) {
        case 1:
            return reader.readUInt32(tag, protocolVersion);
        case 2:
            return reader.readString(tag, sessionId);
        case 3:
            return reader.readString(tag, noteId);
        case 4:
            return reader.readString(tag, senderUserId);
        case 5:
            return reader.readString(tag, senderDeviceId);
        case 6:
            return reader.readString(tag, messageId);
        case 7:
            return reader.readUInt64(tag, sequence);
        case 8:
            return reader.readString(tag, roomId);
        default:
            if (tag.field < payloadReaderByField.size() && payloadReaderByField[tag.field] != nullptr) {
                return payloadReaderByField[tag.field](reader, tag, payload);
            }
            return reader.skip(tag);
        }
    });
}

const std::map<std::string, std::vector<ProtoFieldDescriptor>>& schemaMessages() {
    static const std::map<std::string, std::vector<ProtoFieldDescriptor>> messages{
        {"Envelope", Envelope::protoFields()},
        {"SessionHello", SessionHello::protoFields()},
        {"AuthChallenge", AuthChallenge::protoFields()},
        {"AuthResponse", AuthResponse::protoFields()},
        {"Point", Point::protoFields()},
        {"StrokeBegin", StrokeBegin::protoFields()},
        {"StrokePoints", StrokePoints::protoFields()},
        {"StrokeEnd", StrokeEnd::protoFields()},
        {"StrokeCancel", StrokeCancel::protoFields()},
        {"StickerPlace", StickerPlace::protoFields()},
        {"ImageFrame", ImageFrame::protoFields()},
        {"PlacedText", PlacedText::protoFields()},
        {"PlacedShape", PlacedShape::protoFields()},
        {"StickerWithdraw", StickerWithdraw::protoFields()},
        {"StickerImageChunk", StickerImageChunk::protoFields()},
        {"FillBegin", FillBegin::protoFields()},
        {"FillChunk", FillChunk::protoFields()},
        {"FillWithdraw", FillWithdraw::protoFields()},
        {"StyleEdit", StyleEdit::protoFields()},
        {"StyleWithdraw", StyleWithdraw::protoFields()},
        {"SessionLeave", SessionLeave::protoFields()},
        {"HeartbeatPing", HeartbeatPing::protoFields()},
        {"HeartbeatPong", HeartbeatPong::protoFields()},
        {"RoomInvite", RoomInvite::protoFields()},
        {"RoomJoin", RoomJoin::protoFields()},
        {"RoomLeave", RoomLeave::protoFields()},
        {"RoomClosed", RoomClosed::protoFields()},
        {"LinkProbe", LinkProbe::protoFields()},
        {"RoomCommitted", RoomCommitted::protoFields()},
        {"LiveComment", LiveComment::protoFields()},
        {"IdeaRoll", IdeaRoll::protoFields()},
    };
    return messages;
}

const std::map<std::string, RevisionWire::ProtoNames>& schemaEnums() {
    static const std::map<std::string, RevisionWire::ProtoNames> enums{
        {"FrameStyle", RevisionWire::protoNames<FrameStyle>()},
    };
    return enums;
}

} // namespace orvi::LiveWire
