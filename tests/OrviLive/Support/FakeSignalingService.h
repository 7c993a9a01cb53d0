#pragma once

#include "OrviCore/Concurrency/AsyncStream.h"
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
// for each device, and the rooms of the devices listening.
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

    bool roomsOpen = false; // rooms refuse connections while false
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

    std::shared_ptr<orvi::LiveRuntime> runtime_;
    std::map<std::string, Session> sessions_;
    uint64_t nextSession_ = 0;
    uint64_t nextMessage_ = 0;
};
