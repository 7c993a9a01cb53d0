#include "Orvi/Live/LiveSignalingRepository.h"

#include "Orvi/API/Bodies/LiveSessionBodies.h"
#include "Orvi/Domain/CanonicalUUID.h"
#include "Orvi/Live/LiveRecords.h"
#include "Orvi/Live/LiveRequest.h"

#include <QCoroTask>

namespace orvi {

namespace {

using liveRequest::Unread;

// Signals of a type this app does not know are left out; the others keep their order.
std::vector<Signal> signals(const std::vector<api::SignalDTO>& bodies) {
    std::vector<Signal> result;
    for (const auto& body : bodies) {
        if (auto signal = liveRecords::signal(body)) {
            result.push_back(std::move(*signal));
        }
    }
    return result;
}

} // namespace

template <class Answer>
Task<SignalingResult<Answer>> LiveSignalingRepository::request(std::expected<Endpoint, APIError> endpoint) {
    auto answer = co_await liveRequest::send<Answer>(api_, calls_, std::move(endpoint));
    co_return answer;
}

Task<SignalingResult<LiveSession>>
LiveSignalingRepository::sessionAnswer(std::expected<Endpoint, APIError> endpoint) {
    auto answer = co_await request<api::LiveSessionDTO>(std::move(endpoint));
    if (!answer) {
        co_return std::unexpected(answer.error());
    }
    co_return liveRecords::session(*answer);
}

Task<SignalingResult<LiveSession>> LiveSignalingRepository::createSession(std::string conversationId,
                                                                          std::optional<std::string> noteId) {
    if (!canonicalUUIDString(conversationId)) {
        co_return std::unexpected(liveRequest::refusedUnsent);
    }
    auto endpoint = Endpoint::createLiveSession(EntityID<ConversationKind>(conversationId),
                                                api::CreateLiveSessionRequestDTO{.noteId = noteId});
    auto session = co_await sessionAnswer(std::move(endpoint));
    co_return session;
}

Task<SignalingResult<LiveSession>> LiveSignalingRepository::joinSession(std::string sessionId) {
    std::expected<Endpoint, APIError> endpoint = Endpoint::joinLiveSession(sessionId);
    auto session = co_await sessionAnswer(std::move(endpoint));
    co_return session;
}

Task<SignalingResult<LiveSession>> LiveSignalingRepository::session(std::string sessionId) {
    std::expected<Endpoint, APIError> endpoint = Endpoint::liveSession(sessionId);
    auto session = co_await sessionAnswer(std::move(endpoint));
    co_return session;
}

Task<SignalingResult<std::optional<LiveSession>>>
LiveSignalingRepository::currentSession(std::string conversationId, std::optional<std::string> noteId) {
    if (!canonicalUUIDString(conversationId) || (noteId && !canonicalUUIDString(*noteId))) {
        co_return std::unexpected(liveRequest::refusedUnsent);
    }
    std::expected<Endpoint, APIError> endpoint =
        Endpoint::currentLiveSession(EntityID<ConversationKind>(conversationId),
                                     noteId ? std::optional(EntityID<NoteKind>(*noteId)) : std::nullopt);
    auto session = co_await sessionAnswer(std::move(endpoint));
    if (!session) {
        if (session.error().as<LiveSignalingError::NotFound>()) {
            co_return std::optional<LiveSession>();
        }
        co_return std::unexpected(session.error());
    }
    co_return std::optional<LiveSession>(std::move(*session));
}

Task<SignalingResult<void>> LiveSignalingRepository::postSignal(std::string sessionId, std::string toDeviceId,
                                                                SignalType type, std::string payload) {
    auto endpoint =
        Endpoint::postSignal(sessionId, api::PostSignalRequestDTO{.toDeviceId = std::move(toDeviceId),
                                                                  .messageType = std::string(rawValue(type)),
                                                                  .payload = std::move(payload)});
    auto answer = co_await request<Unread>(std::move(endpoint));
    if (!answer) {
        co_return std::unexpected(answer.error());
    }
    co_return SignalingResult<void>();
}

Task<SignalingResult<std::vector<Signal>>> LiveSignalingRepository::signalsAfter(std::string sessionId,
                                                                                 int64_t after) {
    std::expected<Endpoint, APIError> endpoint = Endpoint::signals(sessionId, after);
    auto page = co_await request<api::SignalPageDTO>(std::move(endpoint));
    if (!page) {
        co_return std::unexpected(page.error());
    }
    co_return signals(page->signals);
}

Task<SignalingResult<SessionSync>> LiveSignalingRepository::sync(std::string sessionId, int64_t after) {
    std::expected<Endpoint, APIError> endpoint = Endpoint::sync(sessionId, after);
    auto answer = co_await request<api::SessionSyncDTO>(std::move(endpoint));
    if (!answer) {
        co_return std::unexpected(answer.error());
    }
    co_return SessionSync{.session = liveRecords::session(answer->session),
                          .signals = signals(answer->signals)};
}

Task<SignalingResult<IceConfiguration>> LiveSignalingRepository::iceConfiguration(std::string sessionId) {
    std::expected<Endpoint, APIError> endpoint = Endpoint::liveSessionIce(sessionId);
    auto answer = co_await request<api::IceConfigurationDTO>(std::move(endpoint));
    if (!answer) {
        co_return std::unexpected(answer.error());
    }
    co_return liveRecords::iceConfiguration(answer->iceServers, answer->expiresAt);
}

AsyncStream<RoomEvent> LiveSignalingRepository::roomEvents(std::string sessionId) {
    return rooms_.events(std::move(sessionId));
}

bool LiveSignalingRepository::sendInRoom(const std::string& sessionId, const std::string& toDeviceId,
                                         SignalType type, const std::string& payload) {
    return rooms_.send({.toDeviceId = toDeviceId, .type = type, .payload = payload}, sessionId);
}

void LiveSignalingRepository::resetConnections() {
    rooms_.closeAll();
}

} // namespace orvi
