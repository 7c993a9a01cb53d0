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
    // The room takes the message even when its addressee is not listening; it is then lost unless
    // kept for the sync.
    const Signal sent = signal(fromDeviceId, type, payload);
    if (roomSignalsStored) {
        found->second.signals.push_back({toDeviceId, sent});
    }
    if (target != rooms.end()) {
        target->events.yield(RoomEvent{RoomEvent::Received{sent}});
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

std::optional<LiveInvite> FakeSignalingService::createInvite(const LiveMember& from,
                                                             const std::string& conversationId,
                                                             const std::string& noteId, std::string offer,
                                                             std::vector<std::string> candidates,
                                                             const std::optional<std::string>& toDeviceId) {
    const auto target = devices_.find(toDeviceId.value_or(inviteTarget.value_or("")));
    if (target == devices_.end()) {
        return std::nullopt;
    }
    std::string sessionId;
    for (const auto& [id, held] : sessions_) {
        if (held.session.conversationId == conversationId && held.session.noteId == noteId) {
            sessionId = id;
        }
    }
    const std::string id = "invite-" + std::to_string(invitations_.size() + 1);
    const int64_t expires = runtime_->now() + inviteLifetime;
    Invitation& made = invitations_[id];
    made.invite = LiveInvite{.inviteId = id,
                             .roomId = "room-of-" + id,
                             .negotiationId = "negotiation-" + id,
                             .expiresAtMillis = expires,
                             .toUserId = target->second.userId,
                             .toDeviceId = target->second.deviceId,
                             .toIdentityPublicKey = target->second.identityPublicKey};
    made.bootstrap = LiveInviteBootstrap{.inviteId = id,
                                         .roomId = made.invite.roomId,
                                         .conversationId = conversationId,
                                         .noteId = noteId,
                                         .negotiationId = made.invite.negotiationId,
                                         .fromUserId = from.userId,
                                         .fromDeviceId = from.deviceId,
                                         .fromIdentityPublicKey = from.identityPublicKey,
                                         .sessionId = sessionId,
                                         .offer = std::move(offer),
                                         .candidates = candidates,
                                         .expiresAtMillis = expires};
    made.fromInviter = std::move(candidates);
    return made.invite;
}

std::optional<LiveInviteBootstrap> FakeSignalingService::bootstrap(const std::string& inviteId) {
    const auto found = invitations_.find(inviteId);
    if (found == invitations_.end()) {
        return std::nullopt;
    }
    return found->second.bootstrap;
}

std::optional<LiveInviteStatus> FakeSignalingService::accept(const std::string& inviteId,
                                                             const std::string& negotiationId,
                                                             std::string answer,
                                                             std::vector<std::string> candidates) {
    const auto found = invitations_.find(inviteId);
    if (found == invitations_.end() || found->second.invite.negotiationId != negotiationId) {
        return std::nullopt;
    }
    Invitation& invitation = found->second;
    if (invitation.status == LiveInviteStatus::pending) {
        invitation.status = LiveInviteStatus::accepted;
        invitation.answer = std::move(answer);
        invitation.fromInvitee = std::move(candidates);
    }
    return invitation.status;
}

std::optional<LiveInviteAnswer> FakeSignalingService::answer(const std::string& inviteId) {
    const auto found = invitations_.find(inviteId);
    if (found == invitations_.end()) {
        return std::nullopt;
    }
    const Invitation& invitation = found->second;
    return LiveInviteAnswer{inviteId, invitation.invite.negotiationId, invitation.status, invitation.answer,
                            invitation.fromInvitee};
}

bool FakeSignalingService::postCandidates(const std::string& inviteId, const std::string& fromDeviceId,
                                          std::vector<std::string> candidates) {
    const auto found = invitations_.find(inviteId);
    if (found == invitations_.end()) {
        return false;
    }
    auto& into = fromDeviceId == found->second.bootstrap.fromDeviceId ? found->second.fromInviter
                                                                      : found->second.fromInvitee;
    into.insert(into.end(), candidates.begin(), candidates.end());
    return true;
}

std::optional<LiveInviteCandidates> FakeSignalingService::candidatesAfter(const std::string& inviteId,
                                                                          const std::string& forDeviceId,
                                                                          int64_t after) {
    const auto found = invitations_.find(inviteId);
    if (found == invitations_.end()) {
        return std::nullopt;
    }
    const Invitation& invitation = found->second;
    const auto& lines =
        forDeviceId == invitation.bootstrap.fromDeviceId ? invitation.fromInvitee : invitation.fromInviter;
    const auto first = std::min<int64_t>(std::max<int64_t>(after, 0), static_cast<int64_t>(lines.size()));
    return LiveInviteCandidates{
        {lines.begin() + first, lines.end()}, static_cast<int64_t>(lines.size()), invitation.status};
}

std::optional<LiveInviteStatus> FakeSignalingService::cancel(const std::string& inviteId) {
    const auto found = invitations_.find(inviteId);
    if (found == invitations_.end()) {
        return std::nullopt;
    }
    if (found->second.status == LiveInviteStatus::pending) {
        found->second.status = LiveInviteStatus::cancelled;
    }
    return found->second.status;
}
