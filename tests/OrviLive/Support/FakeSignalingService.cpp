#include "tests/OrviLive/Support/FakeSignalingService.h"

#include <algorithm>

using namespace orvi;

void FakeSignalingService::addMember(Session& held, const LiveMember& member) {
    auto& members = held.session.members;
    if (std::ranges::find(members, member.deviceId, &LiveMember::deviceId) == members.end()) {
        members.push_back(member);
    }
}

LiveSession FakeSignalingService::stamped(const Session& held) {
    LiveSession session = held.session;
    session.serverTimeMillis = runtime_->now();
    return session;
}

LiveSession FakeSignalingService::createOrJoin(const LiveMember& member, const std::string& conversationId,
                                               const std::optional<std::string>& noteId) {
    for (auto& [id, held] : sessions_) {
        if (held.session.conversationId == conversationId && held.session.noteId == noteId &&
            held.session.expiresAt > runtime_->now()) {
            addMember(held, member);
            return stamped(held);
        }
    }
    const std::string id = "session-" + std::to_string(++nextSession_);
    Session& held = sessions_[id];
    held.session = LiveSession{.sessionId = id,
                               .conversationId = conversationId,
                               .noteId = noteId,
                               .roomId = "room-" + std::to_string(nextSession_),
                               .initiatorDeviceId = member.deviceId,
                               .createdAt = runtime_->now(),
                               .expiresAt = runtime_->now() + sessionLifetime};
    addMember(held, member);
    return stamped(held);
}

std::optional<LiveSession> FakeSignalingService::join(const LiveMember& member,
                                                      const std::string& sessionId) {
    const auto found = sessions_.find(sessionId);
    if (found == sessions_.end()) {
        return std::nullopt;
    }
    addMember(found->second, member);
    return stamped(found->second);
}

std::optional<LiveSession> FakeSignalingService::session(const std::string& sessionId) {
    const auto found = sessions_.find(sessionId);
    if (found == sessions_.end()) {
        return std::nullopt;
    }
    return stamped(found->second);
}

Signal FakeSignalingService::signal(const std::string& fromDeviceId, SignalType type, std::string payload) {
    return Signal{.messageId = "message-" + std::to_string(++nextMessage_),
                  .fromDeviceId = fromDeviceId,
                  .type = type,
                  .payload = std::move(payload),
                  .createdAt = runtime_->now()};
}

void FakeSignalingService::post(const std::string& sessionId, const std::string& fromDeviceId,
                                const std::string& toDeviceId, SignalType type, std::string payload) {
    if (const auto found = sessions_.find(sessionId); found != sessions_.end()) {
        found->second.signals.push_back({toDeviceId, signal(fromDeviceId, type, std::move(payload))});
    }
}

std::vector<Signal> FakeSignalingService::signalsAfter(const std::string& sessionId,
                                                       const std::string& deviceId, int64_t after) {
    std::vector<Signal> signals;
    if (const auto found = sessions_.find(sessionId); found != sessions_.end()) {
        for (const Stored& stored : found->second.signals) {
            if (stored.toDeviceId == deviceId && stored.signal.createdAt > after) {
                signals.push_back(stored.signal);
            }
        }
    }
    return signals;
}

AsyncStream<RoomEvent> FakeSignalingService::listen(const std::string& sessionId, const LiveMember& member) {
    auto [stream, continuation] = AsyncStream<RoomEvent>::make();
    const auto found = sessions_.find(sessionId);
    if (!roomsOpen || found == sessions_.end()) {
        continuation.yield(RoomEvent{RoomEvent::Closed{RoomEvent::closeAbnormal}});
        continuation.finish();
        return std::move(stream);
    }
    auto& rooms = found->second.rooms;
    std::vector<std::string> present;
    for (const Room& room : rooms) {
        present.push_back(room.member.deviceId);
        room.events.yield(RoomEvent{RoomEvent::Arrived{member}});
    }
    continuation.yield(RoomEvent{RoomEvent::Present{std::move(present)}});
    rooms.push_back({member, std::move(continuation)});
    return std::move(stream);
}

bool FakeSignalingService::sendInRoom(const std::string& sessionId, const std::string& fromDeviceId,
                                      const std::string& toDeviceId, SignalType type,
                                      const std::string& payload) {
    const auto found = sessions_.find(sessionId);
    if (found == sessions_.end()) {
        return false;
    }
    auto& rooms = found->second.rooms;
    const auto sender =
        std::ranges::find(rooms, fromDeviceId, [](const Room& room) { return room.member.deviceId; });
    const auto target =
        std::ranges::find(rooms, toDeviceId, [](const Room& room) { return room.member.deviceId; });
    if (sender == rooms.end()) {
        return false;
    }
    // The room takes the message even when its addressee is not listening; it is then lost.
    if (target != rooms.end()) {
        target->events.yield(RoomEvent{RoomEvent::Received{signal(fromDeviceId, type, payload)}});
    }
    return true;
}

void FakeSignalingService::closeRooms(const std::string& deviceId, int code) {
    for (auto& [id, held] : sessions_) {
        const auto closed = std::erase_if(held.rooms, [&](const Room& room) {
            if (room.member.deviceId != deviceId) {
                return false;
            }
            room.events.yield(RoomEvent{RoomEvent::Closed{code}});
            room.events.finish();
            return true;
        });
        if (closed == 0) {
            continue;
        }
        for (const Room& room : held.rooms) {
            room.events.yield(RoomEvent{RoomEvent::Left{deviceId, code == RoomEvent::closeNormal}});
        }
    }
}

void FakeSignalingService::closeAllRooms(int code) {
    for (auto& [id, held] : sessions_) {
        for (const Room& room : std::exchange(held.rooms, {})) {
            room.events.yield(RoomEvent{RoomEvent::Closed{code}});
            room.events.finish();
        }
    }
}
