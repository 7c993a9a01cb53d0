#include "tests/OrviLive/Support/FakeSignaling.h"

using namespace orvi;

namespace {

std::unexpected<LiveSignalingError> offline() {
    return std::unexpected(LiveSignalingError{LiveSignalingError::Offline{}});
}

} // namespace

Task<SignalingResult<LiveSession>> FakeSignaling::createSession(std::string, std::optional<std::string>) {
    co_return offline();
}

Task<SignalingResult<LiveSession>> FakeSignaling::joinSession(std::string) {
    co_return offline();
}

Task<SignalingResult<LiveSession>> FakeSignaling::session(std::string) {
    co_return offline();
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
    co_return SignalingResult<void>{};
}

Task<SignalingResult<std::vector<Signal>>> FakeSignaling::signalsAfter(std::string, int64_t) {
    co_return offline();
}

Task<SignalingResult<SessionSync>> FakeSignaling::sync(std::string, int64_t) {
    co_return offline();
}

Task<SignalingResult<IceConfiguration>> FakeSignaling::iceConfiguration(std::string) {
    co_return offline();
}

AsyncStream<RoomEvent> FakeSignaling::roomEvents(std::string) {
    auto [stream, continuation] = AsyncStream<RoomEvent>::make();
    continuation.yield(RoomEvent{RoomEvent::Closed{RoomEvent::closeAbnormal}});
    return std::move(stream);
}

bool FakeSignaling::sendInRoom(const std::string& sessionId, const std::string& toDeviceId, SignalType type,
                               const std::string& payload) {
    if (!roomOpen) {
        return false;
    }
    sentInRoom.push_back({sessionId, toDeviceId, type, payload});
    return true;
}

Task<SignalingResult<LiveInvite>> FakeInviteSignaling::createInvite(std::string, std::string, std::string,
                                                                    std::vector<std::string>,
                                                                    std::optional<std::string>) {
    co_return offline();
}

Task<SignalingResult<LiveInviteBootstrap>> FakeInviteSignaling::bootstrap(std::string) {
    co_return offline();
}

Task<SignalingResult<LiveInviteStatus>>
FakeInviteSignaling::acceptInvite(std::string, std::string, std::string, std::vector<std::string>) {
    co_return offline();
}

Task<SignalingResult<LiveInviteAnswer>> FakeInviteSignaling::answer(std::string) {
    co_return offline();
}

Task<SignalingResult<void>> FakeInviteSignaling::postCandidates(std::string, std::string,
                                                                std::vector<std::string> candidates) {
    postedCandidates.push_back(std::move(candidates));
    if (refusesCandidates) {
        co_return offline();
    }
    co_return SignalingResult<void>{};
}

Task<SignalingResult<LiveInviteCandidates>> FakeInviteSignaling::candidatesAfter(std::string, int64_t) {
    co_return offline();
}

Task<SignalingResult<IceConfiguration>> FakeInviteSignaling::iceServers(std::string) {
    co_return offline();
}

Task<SignalingResult<LiveInviteStatus>> FakeInviteSignaling::cancelInvite(std::string inviteId) {
    cancelled.push_back(std::move(inviteId));
    co_return LiveInviteStatus::cancelled;
}
