#pragma once

#include "OrviCore/Wire/LiveWireEnvelope.h"

#include <string>

// A template envelope with every header field set, as the link layer stamps it before encoding.
inline orvi::LiveWire::Envelope liveTemplate(uint32_t protocolVersion = 5) {
    orvi::LiveWire::Envelope envelope;
    envelope.protocolVersion = protocolVersion;
    envelope.sessionId = "session";
    envelope.noteId = "note";
    envelope.senderUserId = "user-a";
    envelope.senderDeviceId = "device-a";
    envelope.messageId = "0f8fad5b-d9cb-469f-a165-70867728950e";
    envelope.sequence = 42;
    envelope.roomId = "room";
    return envelope;
}

// The template with `payload` in place.
template <class Message>
orvi::LiveWire::Envelope liveEnvelope(Message payload, uint32_t protocolVersion = 5) {
    orvi::LiveWire::Envelope envelope = liveTemplate(protocolVersion);
    envelope.payload = std::move(payload);
    return envelope;
}
