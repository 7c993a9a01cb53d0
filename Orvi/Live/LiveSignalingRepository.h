#pragma once

#include "Orvi/API/WeakAPIClient.h"
#include "Orvi/Concurrency/TaskBridges.h"
#include "Orvi/Live/LiveRoomSockets.h"
#include "OrviCore/Live/LiveSignaling.h"

#include <memory>

namespace orvi {

// The live links' signalling over the backend: each operation is one request of the API client,
// run on the main thread, or a call into the room sockets. Answers become the core's values and
// every failure one LiveSignalingError. Conversation and note ids are checked as canonical before
// anything is sent. Holds no state of its own. A request made after the API client has gone, by
// the links' detached work, ends cancelled, unsent.
class LiveSignalingRepository : public LiveSignaling {
  public:
    // `rooms` outlives the repository; `calls` holds its requests on the main thread.
    LiveSignalingRepository(APIClient& api, LiveRoomSockets& rooms, MainThreadScope calls)
        : api_(api), rooms_(rooms), calls_(calls) {}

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
    void resetConnections() override;

  private:
    // The answer of one request, sent on the main thread and decoded as `Answer`.
    template <class Answer> Task<SignalingResult<Answer>> request(std::expected<Endpoint, APIError> endpoint);
    Task<SignalingResult<LiveSession>> sessionAnswer(std::expected<Endpoint, APIError> endpoint);

    WeakAPIClient api_;
    LiveRoomSockets& rooms_;
    const MainThreadScope calls_;
};

} // namespace orvi
