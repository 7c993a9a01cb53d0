#include "Orvi/Live/UnavailableSignaling.h"

namespace orvi {

namespace {

const LiveSignalingError offline{LiveSignalingError::Offline{}};

} // namespace

Task<SignalingResult<LiveSession>> UnavailableSignaling::createSession(std::string,
                                                                       std::optional<std::string>) {
    co_return std::unexpected(offline);
}

Task<SignalingResult<LiveSession>> UnavailableSignaling::joinSession(std::string) {
    co_return std::unexpected(offline);
}

Task<SignalingResult<LiveSession>> UnavailableSignaling::session(std::string) {
    co_return std::unexpected(offline);
}

Task<SignalingResult<std::optional<LiveSession>>>
UnavailableSignaling::currentSession(std::string, std::optional<std::string>) {
    co_return std::unexpected(offline);
}

Task<SignalingResult<void>> UnavailableSignaling::postSignal(std::string, std::string, SignalType,
                                                             std::string) {
    co_return std::unexpected(offline);
}

Task<SignalingResult<std::vector<Signal>>> UnavailableSignaling::signalsAfter(std::string, int64_t) {
    co_return std::unexpected(offline);
}

Task<SignalingResult<SessionSync>> UnavailableSignaling::sync(std::string, int64_t) {
    co_return std::unexpected(offline);
}

Task<SignalingResult<IceConfiguration>> UnavailableSignaling::iceConfiguration(std::string) {
    co_return std::unexpected(offline);
}

AsyncStream<RoomEvent> UnavailableSignaling::roomEvents(std::string) {
    auto [stream, continuation] = AsyncStream<RoomEvent>::make();
    continuation.yield(RoomEvent{RoomEvent::Closed{RoomEvent::closeExpired}});
    continuation.finish();
    return std::move(stream);
}

bool UnavailableSignaling::sendInRoom(const std::string&, const std::string&, SignalType,
                                      const std::string&) {
    return false;
}

} // namespace orvi
