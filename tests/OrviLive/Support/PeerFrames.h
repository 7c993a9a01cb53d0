#pragma once

#include "OrviCore/Live/LiveProtocol.h"

#include <cstdint>
#include <string>
#include <vector>

// The bytes of the `sequence`-th message from `name`'s device ("user-" and "device-" + name) in
// session "session-1" on note "note" in room "room", stamped as its engine stamps them.
template <class Message>
std::vector<uint8_t> peerFrame(const std::string& name, Message payload, uint32_t version,
                               uint64_t sequence) {
    orvi::LiveWire::Envelope envelope;
    envelope.protocolVersion = version;
    envelope.sessionId = "session-1";
    envelope.noteId = "note";
    envelope.senderUserId = "user-" + name;
    envelope.senderDeviceId = "device-" + name;
    envelope.messageId = "message-" + std::to_string(sequence);
    envelope.sequence = sequence;
    envelope.roomId = "room";
    envelope.payload = std::move(payload);
    return orvi::LiveProtocol::encode(envelope);
}
