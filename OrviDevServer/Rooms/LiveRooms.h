#pragma once

#include "Orvi/API/Bodies/LiveRoomBodies.h"
#include "Orvi/API/Bodies/LiveSessionBodies.h"

#include <QObject>
#include <QTimer>

#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <string>

class QTcpSocket;

namespace orvi::devserver {

struct ServerContext;
class WebSocketChannel;

// A joined device of an open session, let into the session's room until the session ends.
struct RoomAdmission {
    // The Sec-WebSocket-Key of the handshake that asked.
    std::string handshakeKey;
    std::string sessionId;
    api::LiveMemberDTO member;
    int64_t expiresAt = 0;
};

// The WebSocket rooms of live sessions, on the API's own port. A device entering hears who is
// present; the others hear that it joined and, when its socket ends, that it left. A signal stored
// for a device in the room reaches it at once, and one a device sends through the room is stored as
// a posted one would be, or refused back to it. A device's second socket replaces its first, and a
// session's end closes its room and deletes the signals it kept, which nobody may read any more.
class LiveRooms : public QObject {
    Q_OBJECT
  public:
    static constexpr int replacedCode = 4409;
    static constexpr int endedCode = 4410;
    static constexpr int removedCode = 4403;

    LiveRooms(ServerContext& server, QObject* parent);

    // Upgrades a connection whose handshake was accepted, and seats the device.
    void admit(QTcpSocket* socket, const RoomAdmission& admission);
    // Hands a stored signal to its device, when that device is in the room, and sees that the signal
    // is deleted when its session ends.
    void relay(const std::string& sessionId, const std::string& toDeviceId, const api::SignalDTO& signal);
    // Takes the user's devices out of the rooms of `sessions` (of every room when none are named):
    // the others hear that they left, and their sockets close with `removedCode`.
    void evict(const std::string& userId, const std::optional<std::set<std::string>>& sessions);
    // Closes the rooms of the sessions that have ended by the server's clock and deletes their signals,
    // and waits for the next end; called again whenever that clock moves.
    void closeEnded();

  private:
    struct Occupant {
        WebSocketChannel* socket = nullptr;
        api::LiveMemberDTO member;
        bool closeReceived = false;
    };
    struct Room {
        int64_t expiresAt = 0;
        std::map<std::string, Occupant> occupants; // by device
    };

    void enter(WebSocketChannel* socket, const RoomAdmission& admission);
    void receive(const std::string& sessionId, const std::string& deviceId, WebSocketChannel* socket,
                 const QString& text);
    void leave(const std::string& sessionId, const std::string& deviceId, WebSocketChannel* socket);
    // The device's occupancy while `socket` is the one it listens on; none otherwise.
    Occupant* seated(const std::string& sessionId, const std::string& deviceId,
                     const WebSocketChannel* socket);
    void broadcast(const Room& room, const std::string& exceptDeviceId, const api::LiveRoomFrameDTO& frame);
    static void send(WebSocketChannel* socket, const api::LiveRoomFrameDTO& frame);

    ServerContext& server_;
    std::map<std::string, Room> rooms_; // by session
    QTimer nextEnd_;
    // The end `nextEnd_` waits for.
    int64_t nextEndAt_ = std::numeric_limits<int64_t>::max();
};

} // namespace orvi::devserver
