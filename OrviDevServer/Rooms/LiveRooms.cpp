#include "OrviDevServer/Rooms/LiveRooms.h"

#include "Orvi/Store/SQLite/SQLiteTransaction.h"
#include "OrviDevServer/Endpoints/LiveSessions.h"
#include "OrviDevServer/Endpoints/Rows.h"
#include "OrviDevServer/HTTP/WebSocketChannel.h"
#include "OrviDevServer/ServerContext.h"

#include <QTcpSocket>

#include <algorithm>
#include <chrono>
#include <limits>

namespace orvi::devserver {

namespace {

// A signal's payload is at most 64 KiB; its frame carries a little more.
constexpr qint64 largestRoomMessage = 128 * 1024;

api::LiveRoomFrameDTO refusedFrame(const HTTPResponse& refusal, std::optional<std::string> toDeviceId) {
    return {.event = "refused", .code = refusal.code, .toDeviceId = std::move(toDeviceId)};
}

} // namespace

LiveRooms::LiveRooms(ServerContext& server, QObject* parent) : QObject(parent), server_(server) {
    nextEnd_.setSingleShot(true);
    connect(&nextEnd_, &QTimer::timeout, this, &LiveRooms::closeEnded);
    // Sessions that ended while the server was down still hold their signals.
    closeEnded();
}

void LiveRooms::admit(QTcpSocket* socket, const RoomAdmission& admission) {
    enter(new WebSocketChannel(socket, admission.handshakeKey, largestRoomMessage, this), admission);
}

void LiveRooms::enter(WebSocketChannel* socket, const RoomAdmission& admission) {
    const std::string sessionId = admission.sessionId;
    const std::string deviceId = admission.member.deviceId;
    Room& room = rooms_[sessionId];
    room.expiresAt = admission.expiresAt;
    auto seat = room.occupants.find(deviceId);
    const bool replacing = seat != room.occupants.end();
    if (replacing) {
        // The device's newer socket is the one it listens on; the room's others see no change.
        WebSocketChannel* earlier = std::exchange(seat->second.socket, socket);
        seat->second.closeReceived = false;
        earlier->close(replacedCode, "replaced");
    } else {
        room.occupants.emplace(deviceId, Occupant{socket, admission.member});
    }
    connect(socket, &WebSocketChannel::textReceived, this,
            [this, sessionId, deviceId, socket](const QString& text) {
                receive(sessionId, deviceId, socket, text);
            });
    // A close frame from the device comes before its socket ends: it left cleanly.
    connect(socket, &WebSocketChannel::closeReceived, this, [this, sessionId, deviceId, socket] {
        if (Occupant* occupant = seated(sessionId, deviceId, socket)) {
            occupant->closeReceived = true;
        }
    });
    connect(socket, &WebSocketChannel::ended, this,
            [this, sessionId, deviceId, socket] { leave(sessionId, deviceId, socket); });

    std::vector<std::string> present;
    for (const auto& [id, occupant] : room.occupants) {
        present.push_back(id);
    }
    send(socket, {.event = "present", .deviceIds = std::move(present)});
    if (!replacing) {
        broadcast(room, deviceId, {.event = "joined", .member = admission.member});
    }
    closeEnded();
}

void LiveRooms::receive(const std::string& sessionId, const std::string& deviceId, WebSocketChannel* socket,
                        const QString& text) {
    const auto frame = api::decodeRequest<api::PostSignalRequestDTO>(text.toStdString());
    if (!frame) {
        send(socket, refusedFrame(validationError("a room message is a signal"), std::nullopt));
        return;
    }
    const Occupant* occupant = seated(sessionId, deviceId, socket);
    if (!occupant) {
        return;
    }
    const Caller caller{occupant->member.userId, deviceId};
    // The room stores what it relays exactly as a posted signal is stored: one transaction, kept
    // only when the signal is.
    std::expected<api::SignalDTO, HTTPResponse> stored = std::unexpected(databaseFailure());
    if (auto transaction = SQLiteTransaction::begin(server_.database, SQLiteTransaction::Kind::immediate)) {
        stored = storeSignal(server_, sessionId, caller, *frame);
        if (stored && !transaction->commit()) {
            stored = std::unexpected(databaseFailure());
        }
    }
    if (!stored) {
        send(socket, refusedFrame(stored.error(), frame->toDeviceId));
        return;
    }
    relay(sessionId, frame->toDeviceId, *stored);
}

void LiveRooms::leave(const std::string& sessionId, const std::string& deviceId, WebSocketChannel* socket) {
    // A replaced socket leaves nothing: its device is still there.
    const Occupant* occupant = seated(sessionId, deviceId, socket);
    if (!occupant) {
        return;
    }
    const bool clean = occupant->closeReceived;
    const auto room = rooms_.find(sessionId);
    room->second.occupants.erase(deviceId);
    broadcast(room->second, deviceId, {.event = "left", .deviceId = deviceId, .clean = clean});
    if (room->second.occupants.empty()) {
        rooms_.erase(room);
    }
}

void LiveRooms::relay(const std::string& sessionId, const std::string& toDeviceId,
                      const api::SignalDTO& signal) {
    if (signal.expiresAt < nextEndAt_) {
        closeEnded();
    }
    const auto room = rooms_.find(sessionId);
    if (room == rooms_.end()) {
        return;
    }
    if (const auto seated = room->second.occupants.find(toDeviceId); seated != room->second.occupants.end()) {
        send(seated->second.socket, {.event = "signal", .signal = signal});
    }
}

void LiveRooms::evict(const std::string& userId, const std::optional<std::set<std::string>>& sessions) {
    std::vector<WebSocketChannel*> closing;
    for (auto room = rooms_.begin(); room != rooms_.end();) {
        if (sessions && !sessions->contains(room->first)) {
            ++room;
            continue;
        }
        auto& occupants = room->second.occupants;
        for (auto seat = occupants.begin(); seat != occupants.end();) {
            if (seat->second.member.userId != userId) {
                ++seat;
                continue;
            }
            const std::string deviceId = seat->first;
            closing.push_back(seat->second.socket);
            seat = occupants.erase(seat);
            broadcast(room->second, deviceId, {.event = "left", .deviceId = deviceId, .clean = false});
        }
        room = occupants.empty() ? rooms_.erase(room) : std::next(room);
    }
    // Taken out first, so that the sockets' ends tell nobody again.
    for (WebSocketChannel* socket : closing) {
        socket->close(removedCode, "removed");
    }
}

void LiveRooms::closeEnded() {
    const int64_t now = server_.clock.now();
    // A failure leaves the signals for the next end.
    (void)server_.database.run("DELETE FROM live_signals WHERE session_id IN (SELECT session_id FROM "
                               "live_sessions WHERE expires_at <= ?)",
                               now);
    const auto signalsEnd = server_.database.integer("SELECT min(expires_at) FROM live_sessions WHERE "
                                                     "expires_at > ? AND session_id IN (SELECT session_id "
                                                     "FROM live_signals)",
                                                     now);
    int64_t nextEnd = signalsEnd.value_or(std::nullopt).value_or(std::numeric_limits<int64_t>::max());
    for (auto room = rooms_.begin(); room != rooms_.end();) {
        if (room->second.expiresAt > now) {
            nextEnd = std::min(nextEnd, room->second.expiresAt);
            ++room;
            continue;
        }
        // Taken out first, so that the sockets' ends tell nobody.
        const Room ended = std::move(room->second);
        room = rooms_.erase(room);
        for (const auto& [deviceId, occupant] : ended.occupants) {
            occupant.socket->close(endedCode, "ended");
        }
    }
    nextEndAt_ = nextEnd;
    if (nextEnd == std::numeric_limits<int64_t>::max()) {
        nextEnd_.stop();
        return;
    }
    // Looked at again at least hourly, as the clock's offset may move far.
    constexpr int64_t longestWait = 3'600'000;
    nextEnd_.start(std::chrono::milliseconds(std::clamp<int64_t>(nextEnd - now, 0, longestWait)));
}

LiveRooms::Occupant* LiveRooms::seated(const std::string& sessionId, const std::string& deviceId,
                                       const WebSocketChannel* socket) {
    const auto room = rooms_.find(sessionId);
    if (room == rooms_.end()) {
        return nullptr;
    }
    const auto occupant = room->second.occupants.find(deviceId);
    return occupant != room->second.occupants.end() && occupant->second.socket == socket ? &occupant->second
                                                                                         : nullptr;
}

void LiveRooms::broadcast(const Room& room, const std::string& exceptDeviceId,
                          const api::LiveRoomFrameDTO& frame) {
    for (const auto& [deviceId, occupant] : room.occupants) {
        if (deviceId != exceptDeviceId) {
            send(occupant.socket, frame);
        }
    }
}

void LiveRooms::send(WebSocketChannel* socket, const api::LiveRoomFrameDTO& frame) {
    // Frames carry stored, checked texts: they always encode.
    socket->sendText(api::encode(frame).value_or("{}"));
}

} // namespace orvi::devserver
