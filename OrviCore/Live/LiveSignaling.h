#pragma once

#include "OrviCore/Concurrency/AsyncStream.h"
#include "OrviCore/Concurrency/Task.h"
#include "OrviCore/Live/LiveSession.h"
#include "OrviCore/Live/LiveSignalingError.h"
#include "OrviCore/Live/RoomEvent.h"

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <vector>

namespace orvi {

template <class T> using SignalingResult = std::expected<T, LiveSignalingError>;

// How the peer-link engine reaches the live-session service; the app implements it over its API
// client and room sockets. Its operations may run concurrently from several tasks of the engine, and
// an implementation guards its own connection table. Arguments are taken by value, as coroutines
// keep them.
class LiveSignaling {
  public:
    virtual ~LiveSignaling() = default;

    // A new session in the conversation, tied to the note when one is given, with its members.
    virtual Task<SignalingResult<LiveSession>> createSession(std::string conversationId,
                                                             std::optional<std::string> noteId) = 0;
    // The session after this device joined it.
    virtual Task<SignalingResult<LiveSession>> joinSession(std::string sessionId) = 0;
    // The session as it stands, unchanged.
    virtual Task<SignalingResult<LiveSession>> session(std::string sessionId) = 0;
    // The session open for the conversation (and note), or none when the service has none.
    virtual Task<SignalingResult<std::optional<LiveSession>>>
    currentSession(std::string conversationId, std::optional<std::string> noteId) = 0;
    // One message for one addressee; success means the service took it.
    virtual Task<SignalingResult<void>> postSignal(std::string sessionId, std::string toDeviceId,
                                                   SignalType type, std::string payload) = 0;
    // This device's messages created after the cursor, of known types only, in the service's order.
    virtual Task<SignalingResult<std::vector<Signal>>> signalsAfter(std::string sessionId, int64_t after) = 0;
    // The session and the same messages in one call.
    virtual Task<SignalingResult<SessionSync>> sync(std::string sessionId, int64_t after) = 0;
    virtual Task<SignalingResult<IceConfiguration>> iceConfiguration(std::string sessionId) = 0;

    // Opens the session's room connection; its events keep every value and end right after `closed`.
    virtual AsyncStream<RoomEvent> roomEvents(std::string sessionId) = 0;
    // Hands one message to the session's open room connection without waiting on the network; false at
    // once when none is open or the message does not encode. True does not mean delivered.
    virtual bool sendInRoom(const std::string& sessionId, const std::string& toDeviceId, SignalType type,
                            const std::string& payload) = 0;
    // Closes every room connection held; each stream then ends with `closed`.
    virtual void resetConnections() {}
};

} // namespace orvi
