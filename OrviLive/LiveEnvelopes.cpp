#include "OrviLive/LiveEnvelopes.h"

#include "OrviCore/Live/LiveProtocol.h"

namespace orvi::liveLinks {

std::optional<LiveWire::Envelope> Envelopes::make(std::optional<LiveWire::Envelope::OneOf_Payload> payload) {
    const auto& current = reads.current;
    if (!current) {
        return std::nullopt;
    }
    const std::string& viewingNoteId = reads.viewingNoteId;
    ++sequence;
    LiveWire::Envelope envelope;
    // The encoding step stamps the link's own version over this one.
    envelope.protocolVersion = LiveProtocol::version;
    envelope.sessionId = current->session.sessionId;
    envelope.noteId = !viewingNoteId.empty() ? viewingNoteId : current->session.noteId.value_or("");
    envelope.senderUserId = reads.me.userId;
    envelope.senderDeviceId = reads.me.deviceId;
    envelope.messageId = reads.runtime.randomUuid();
    envelope.sequence = sequence;
    envelope.roomId =
        !viewingNoteId.empty() && viewingNoteId == reads.sessionNoteId ? reads.roomId() : std::string();
    envelope.payload = std::move(payload);
    return envelope;
}

bool Envelopes::send(LiveWire::Envelope::OneOf_Payload payload, Link& link) {
    const auto envelope = make(std::move(payload));
    if (!envelope) {
        return false;
    }
    const uint32_t version = link.protocolVersion != 0 ? link.protocolVersion : reads.versions.front();
    auto bytes = LiveProtocol::encodeForVersion(*envelope, version);
    if (!bytes || !link.transport->send(std::move(*bytes))) {
        return false;
    }
    ++outputs.diagnostics.framesSent;
    return true;
}

} // namespace orvi::liveLinks
