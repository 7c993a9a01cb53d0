#include "Orvi/Live/LiveRecords.h"

namespace orvi::liveRecords {

LiveMember member(const api::LiveMemberDTO& body) {
    return {.userId = body.userId, .deviceId = body.deviceId, .identityPublicKey = body.identityPublicKey};
}

LiveSession session(const api::LiveSessionDTO& body) {
    LiveSession session{.sessionId = body.sessionId,
                        .conversationId = body.conversationId,
                        .noteId = body.noteId,
                        .roomId = body.roomId,
                        .initiatorDeviceId = body.initiatorDeviceId,
                        .createdAt = body.createdAt,
                        .expiresAt = body.expiresAt,
                        .serverTimeMillis = body.serverTimeMillis,
                        .members = {}};
    for (const auto& each : body.members) {
        session.members.push_back(member(each));
    }
    return session;
}

std::optional<Signal> signal(const api::SignalDTO& body) {
    const auto type = signalTypeNamed(body.messageType);
    if (!type) {
        return std::nullopt;
    }
    return Signal{.messageId = body.messageId,
                  .fromDeviceId = body.fromDeviceId,
                  .type = *type,
                  .payload = body.payload,
                  .createdAt = body.createdAt};
}

IceConfiguration iceConfiguration(const std::vector<api::IceServerDTO>& servers, int64_t expiresAt) {
    IceConfiguration configuration{.servers = {}, .expiresAt = expiresAt};
    for (const auto& server : servers) {
        configuration.servers.push_back(
            LiveIceServer{.urls = server.urls, .username = server.username, .credential = server.credential});
    }
    return configuration;
}

} // namespace orvi::liveRecords
