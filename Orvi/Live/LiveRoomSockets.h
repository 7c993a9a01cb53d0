#pragma once

#include "OrviCore/Concurrency/AsyncStream.h"
#include "OrviCore/Live/LiveSession.h"
#include "OrviCore/Live/RoomEvent.h"
#include "OrviPlatform/Concurrency/TaskScope.h"

#include <QLoggingCategory>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace orvi {

class APIClient;

Q_DECLARE_LOGGING_CATEGORY(liveLog)

// The app's WebSocket rooms of live sessions: one socket per subscription, the server's frames as
// room events, pings, the close code worked out when a socket ends, signals sent through the open
// socket of a session, and every socket closed on request. Reconnecting is the caller's decision.
// The sockets live on the main thread; `events`, `send` and `closeAll` may be called from any
// thread, decide under the lock and hand the socket work to the main thread.
class LiveRoomSockets {
  public:
    struct Timing {
        std::chrono::milliseconds ping{5000};       // between a ping and its check, and the next ping
        std::chrono::milliseconds handshake{60000}; // for the upgrade to be answered
    };
    struct OutgoingSignal {
        std::string toDeviceId;
        SignalType type = SignalType::offer;
        std::string payload;
    };

    static constexpr int64_t maximumMessageBytes = 65536;

    // Made on the main thread; `api` outlives it.
    explicit LiveRoomSockets(APIClient& api);
    LiveRoomSockets(APIClient& api, Timing timing);
    ~LiveRoomSockets();
    LiveRoomSockets(const LiveRoomSockets&) = delete;
    LiveRoomSockets& operator=(const LiveRoomSockets&) = delete;

    // Opens a socket of its own for the session; the stream keeps every event and ends after its
    // one `closed`. A consumer that drops the stream closes the socket normally ("left").
    AsyncStream<RoomEvent> events(std::string sessionId);
    // Whether the frame was handed to the session's open socket; delivery is not confirmed.
    bool send(const OutgoingSignal& signal, const std::string& sessionId);
    // Aborts every open socket; each room then ends with `closed` 1006.
    void closeAll();

    class Room;

  private:
    Room* room(uint64_t id) const;

    APIClient& api_;
    const Timing timing_;
    std::atomic<uint64_t> lastRoom_{0};

    std::mutex lock_;
    std::map<std::string, uint64_t> open_;       // session → its open room
    std::map<std::string, std::string> refused_; // session → the token its room was refused with

    // Main thread only.
    std::map<uint64_t, std::unique_ptr<Room>> rooms_;
    // The rooms' starts, each waiting for its socket's request, and the work handed to the main
    // thread, which runs only while the scope stands.
    TaskScope tasks_;
};

} // namespace orvi
