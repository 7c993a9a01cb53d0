#include "tests/OrviLive/Support/FakeSignaling.h"

using namespace orvi;

namespace {

std::unexpected<LiveSignalingError> offline() {
    return std::unexpected(LiveSignalingError{LiveSignalingError::Offline{}});
}

std::unexpected<LiveSignalingError> notFound() {
    return std::unexpected(LiveSignalingError{LiveSignalingError::NotFound{}});
}

std::optional<LiveSignalingError> takeFirst(std::vector<LiveSignalingError>& errors) {
    if (errors.empty()) {
        return std::nullopt;
    }
    LiveSignalingError error = errors.front();
    errors.erase(errors.begin());
    return error;
}

template <class T> SignalingResult<T> found(std::optional<T> value) {
    if (!value) {
        return notFound();
    }
    return std::move(*value);
}

} // namespace

Task<SignalingResult<LiveSession>> FakeSignaling::createSession(std::string conversationId,
                                                                std::optional<std::string> noteId) {
    if (holdCreates) {
        auto [held, continuation] = orvi::AsyncStream<int>::make();
        heldCreates_.push_back(std::move(continuation));
        co_await held.next();
    }
    if (const auto error = takeFirst(createErrors)) {
        co_return std::unexpected(*error);
    }
    if (!service) {
        co_return offline();
    }
    co_return service->createOrJoin(self, conversationId, noteId);
}

void FakeSignaling::releaseCreates() {
    for (const auto& held : std::exchange(heldCreates_, {})) {
        held.yield(1);
    }
}

Task<SignalingResult<LiveSession>> FakeSignaling::joinSession(std::string sessionId) {
    if (!service) {
        co_return offline();
    }
    co_return found(service->join(self, sessionId));
}

Task<SignalingResult<LiveSession>> FakeSignaling::session(std::string sessionId) {
    ++sessionCalls;
    if (!service) {
        co_return offline();
    }
    co_return found(service->session(sessionId));
}

Task<SignalingResult<std::optional<LiveSession>>> FakeSignaling::currentSession(std::string,
                                                                                std::optional<std::string>) {
    co_return offline();
}

Task<SignalingResult<void>> FakeSignaling::postSignal(std::string sessionId, std::string toDeviceId,
                                                      SignalType type, std::string payload) {
    posted.push_back({std::move(sessionId), std::move(toDeviceId), type, std::move(payload)});
    if (posts == Posts::hanging) {
        auto [never, continuation] = orvi::AsyncStream<int>::make();
        hanging_.push_back(std::move(continuation));
        co_await never.next();
    }
    if (posts != Posts::accepted) {
        co_return offline();
    }
    if (service) {
        const Posted& last = posted.back();
        service->post(last.sessionId, self.deviceId, last.toDeviceId, last.type, last.payload);
    }
    co_return SignalingResult<void>{};
}

Task<SignalingResult<std::vector<Signal>>> FakeSignaling::signalsAfter(std::string sessionId, int64_t after) {
    if (!service) {
        co_return offline();
    }
    co_return service->signalsAfter(sessionId, self.deviceId, after);
}

Task<SignalingResult<SessionSync>> FakeSignaling::sync(std::string sessionId, int64_t after) {
    ++syncCalls;
    if (const auto error = takeFirst(syncErrors)) {
        co_return std::unexpected(*error);
    }
    if (!service) {
        co_return offline();
    }
    auto session = service->session(sessionId);
    if (!session) {
        co_return notFound();
    }
    co_return SessionSync{std::move(*session), service->signalsAfter(sessionId, self.deviceId, after)};
}

Task<SignalingResult<IceConfiguration>> FakeSignaling::iceConfiguration(std::string) {
    if (const auto error = takeFirst(iceErrors)) {
        co_return std::unexpected(*error);
    }
    if (!service) {
        co_return offline();
    }
    co_return IceConfiguration{service->iceServers, service->iceExpiresAt};
}

AsyncStream<RoomEvent> FakeSignaling::roomEvents(std::string sessionId) {
    if (service) {
        return service->listen(sessionId, self);
    }
    auto [stream, continuation] = AsyncStream<RoomEvent>::make();
    continuation.yield(RoomEvent{RoomEvent::Closed{RoomEvent::closeAbnormal}});
    return std::move(stream);
}

bool FakeSignaling::sendInRoom(const std::string& sessionId, const std::string& toDeviceId, SignalType type,
                               const std::string& payload) {
    const bool taken =
        service ? service->sendInRoom(sessionId, self.deviceId, toDeviceId, type, payload) : roomOpen;
    if (taken) {
        sentInRoom.push_back({sessionId, toDeviceId, type, payload});
    }
    return taken;
}

void FakeSignaling::resetConnections() {
    ++resets;
    if (service) {
        service->closeRooms(self.deviceId, RoomEvent::closeAbnormal);
    }
}

Task<SignalingResult<LiveInvite>> FakeInviteSignaling::createInvite(std::string conversationId,
                                                                    std::string noteId, std::string offer,
                                                                    std::vector<std::string> candidates,
                                                                    std::optional<std::string> toDeviceId) {
    if (!service) {
        co_return offline();
    }
    co_return found(service->createInvite(self, conversationId, noteId, std::move(offer),
                                          std::move(candidates), toDeviceId));
}

Task<SignalingResult<LiveInviteBootstrap>> FakeInviteSignaling::bootstrap(std::string inviteId) {
    if (holdBootstraps) {
        auto [held, continuation] = orvi::AsyncStream<int>::make();
        heldBootstraps_.push_back(std::move(continuation));
        co_await held.next();
    }
    if (!service) {
        co_return offline();
    }
    co_return found(service->bootstrap(inviteId));
}

void FakeInviteSignaling::releaseBootstraps() {
    for (const auto& held : std::exchange(heldBootstraps_, {})) {
        held.yield(1);
    }
}

Task<SignalingResult<LiveInviteStatus>>
FakeInviteSignaling::acceptInvite(std::string inviteId, std::string negotiationId, std::string answer,
                                  std::vector<std::string> candidates) {
    if (!service) {
        co_return offline();
    }
    co_return found(service->accept(inviteId, negotiationId, std::move(answer), std::move(candidates)));
}

Task<SignalingResult<LiveInviteAnswer>> FakeInviteSignaling::answer(std::string inviteId) {
    if (!service) {
        co_return offline();
    }
    answerAsked.push_back(service->now());
    co_return found(service->answer(inviteId));
}

Task<SignalingResult<void>> FakeInviteSignaling::postCandidates(std::string inviteId, std::string,
                                                                std::vector<std::string> candidates) {
    postedCandidates.push_back(candidates);
    if (refusesCandidates ||
        (service && !service->postCandidates(inviteId, self.deviceId, std::move(candidates)))) {
        co_return offline();
    }
    co_return SignalingResult<void>{};
}

Task<SignalingResult<LiveInviteCandidates>> FakeInviteSignaling::candidatesAfter(std::string inviteId,
                                                                                 int64_t after) {
    if (!service) {
        co_return offline();
    }
    co_return found(service->candidatesAfter(inviteId, self.deviceId, after));
}

Task<SignalingResult<IceConfiguration>> FakeInviteSignaling::iceServers(std::string) {
    if (!service) {
        co_return offline();
    }
    co_return IceConfiguration{service->iceServers, service->iceExpiresAt};
}

Task<SignalingResult<LiveInviteStatus>> FakeInviteSignaling::cancelInvite(std::string inviteId) {
    cancelled.push_back(inviteId);
    if (service) {
        co_return found(service->cancel(inviteId));
    }
    co_return LiveInviteStatus::cancelled;
}
