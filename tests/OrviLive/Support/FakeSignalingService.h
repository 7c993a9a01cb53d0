#pragma once

#include "OrviCore/Concurrency/AsyncStream.h"
#include "OrviCore/Live/LiveInvite.h"
#include "OrviCore/Live/LiveSignaling.h"
#include "OrviLive/LiveRuntime.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The live-session service of several devices in memory, on the runtime's wall clock: one session
// per conversation and note that every device creating it joins, its members, the signals waiting
// for each device, the rooms of the devices listening, and live invitations with their offer, answer
// and both sides' candidates.
class FakeSignalingService {
  public:
    explicit FakeSignalingService(std::shared_ptr<orvi::LiveRuntime> runtime)
        : runtime_(std::move(runtime)) {}

    orvi::LiveSession createOrJoin(const orvi::LiveMember& member, const std::string& conversationId,
                                   const std::optional<std::string>& noteId);
    std::optional<orvi::LiveSession> join(const orvi::LiveMember& member, const std::string& sessionId);
    std::optional<orvi::LiveSession> session(const std::string& sessionId);
    void post(const std::string& sessionId, const std::string& fromDeviceId, const std::string& toDeviceId,
              orvi::SignalType type, std::string payload);
    std::vector<orvi::Signal> signalsAfter(const std::string& sessionId, const std::string& deviceId,
                                           int64_t after);

    // Rooms: a device listening to a session's room hears who is there and gets signals at once.
    orvi::AsyncStream<orvi::RoomEvent> listen(const std::string& sessionId, const orvi::LiveMember& member);
    bool sendInRoom(const std::string& sessionId, const std::string& fromDeviceId,
                    const std::string& toDeviceId, orvi::SignalType type, const std::string& payload);
    // Ends the room connections of one device, or of every device, with a close code.
    void closeRooms(const std::string& deviceId, int code);
    void closeAllRooms(int code);

    // Invitations. Without a named device an invitation goes to `inviteTarget`.
    std::optional<orvi::LiveInvite> createInvite(const orvi::LiveMember& from,
                                                 const std::string& conversationId, const std::string& noteId,
                                                 std::string offer, std::vector<std::string> candidates,
                                                 const std::optional<std::string>& toDeviceId);
    std::optional<orvi::LiveInviteBootstrap> bootstrap(const std::string& inviteId);
    std::optional<orvi::LiveInviteStatus> accept(const std::string& inviteId,
                                                 const std::string& negotiationId, std::string answer,
                                                 std::vector<std::string> candidates);
    std::optional<orvi::LiveInviteAnswer> answer(const std::string& inviteId);
    bool postCandidates(const std::string& inviteId, const std::string& fromDeviceId,
                        std::vector<std::string> candidates);
    std::optional<orvi::LiveInviteCandidates> candidatesAfter(const std::string& inviteId,
                                                              const std::string& forDeviceId, int64_t after);
    std::optional<orvi::LiveInviteStatus> cancel(const std::string& inviteId);
    void registerDevice(const orvi::LiveMember& member) { devices_[member.deviceId] = member; }
    int64_t now() { return runtime_->now(); }

    std::optional<std::string> inviteTarget;
    int64_t inviteLifetime = 120'000;
    bool roomsOpen = false;         // rooms refuse connections while false
    bool roomSignalsStored = false; // a signal sent in the room is also kept for the next sync
    int64_t sessionLifetime = 3'600'000;
    std::vector<orvi::LiveIceServer> iceServers{{.urls = {"stun:stun.example.test:3478"}}};
    int64_t iceExpiresAt = 1'800'000'000'000;

  private:
    struct Room {
        orvi::LiveMember member;
        orvi::AsyncStream<orvi::RoomEvent>::Continuation events;
    };
    struct Stored {
        std::string toDeviceId;
        orvi::Signal signal;
    };
    struct Session {
        orvi::LiveSession session;
        std::vector<Stored> signals;
        std::vector<Room> rooms;
    };

    orvi::LiveSession stamped(const Session& held);
    orvi::Signal signal(const std::string& fromDeviceId, orvi::SignalType type, std::string payload);
    static void addMember(Session& held, const orvi::LiveMember& member);

    struct Invitation {
        orvi::LiveInvite invite;
        orvi::LiveInviteBootstrap bootstrap;
        orvi::LiveInviteStatus status = orvi::LiveInviteStatus::pending;
        std::optional<std::string> answer;
        std::vector<std::string> fromInviter, fromInvitee;
    };

    std::shared_ptr<orvi::LiveRuntime> runtime_;
    std::map<std::string, Session> sessions_;
    std::map<std::string, orvi::LiveMember> devices_;
    std::map<std::string, Invitation> invitations_;
    uint64_t nextSession_ = 0;
    uint64_t nextMessage_ = 0;
};
