#pragma once

#include "OrviCore/Live/LiveSignaling.h"

namespace orvi {

// The live signalling of a run without a backend: every request fails as offline, a room reports
// itself closed with 4410 at once, and nothing is sent.
class UnavailableSignaling : public LiveSignaling {
  public:
    Task<SignalingResult<LiveSession>> createSession(std::string conversationId,
                                                     std::optional<std::string> noteId) override;
    Task<SignalingResult<LiveSession>> joinSession(std::string sessionId) override;
    Task<SignalingResult<LiveSession>> session(std::string sessionId) override;
    Task<SignalingResult<std::optional<LiveSession>>>
    currentSession(std::string conversationId, std::optional<std::string> noteId) override;
    Task<SignalingResult<void>> postSignal(std::string sessionId, std::string toDeviceId, SignalType type,
                                           std::string payload) override;
    Task<SignalingResult<std::vector<Signal>>> signalsAfter(std::string sessionId, int64_t after) override;
    Task<SignalingResult<SessionSync>> sync(std::string sessionId, int64_t after) override;
    Task<SignalingResult<IceConfiguration>> iceConfiguration(std::string sessionId) override;
    AsyncStream<RoomEvent> roomEvents(std::string sessionId) override;
    bool sendInRoom(const std::string& sessionId, const std::string& toDeviceId, SignalType type,
                    const std::string& payload) override;
};

} // namespace orvi
