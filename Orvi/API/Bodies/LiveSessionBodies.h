#pragma once

#include "Orvi/API/Bodies/Body.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Running a live drawing session through the backend: the session, its members and the signalling
// messages between its devices.
namespace orvi::api {

struct CreateLiveSessionRequestDTO {
    static constexpr bool requestOnly = true;
    std::optional<std::string> noteId{};
    std::optional<int64_t> expiresInSeconds{};

    friend bool operator==(const CreateLiveSessionRequestDTO&, const CreateLiveSessionRequestDTO&) = default;
    template <class Self, class Visit> static void describe(Self& self, Visit& visit) {
        visit("noteId", self.noteId);
        visit("expiresInSeconds", self.expiresInSeconds);
    }
};

// A device in a session; also the `member` of a room frame.
struct LiveMemberDTO {
    std::string userId{};
    std::string deviceId{};
    // Base64 of the DER form of the device's P-256 signing key.
    std::string identityPublicKey{};

    friend bool operator==(const LiveMemberDTO&, const LiveMemberDTO&) = default;
    template <class Self, class Visit> static void describe(Self& self, Visit& visit) {
        visit("userId", self.userId);
        visit("deviceId", self.deviceId);
        visit("identityPublicKey", self.identityPublicKey, "");
    }
};

struct LiveSessionDTO {
    std::string sessionId{};
    std::string conversationId{};
    std::optional<std::string> noteId{};
    std::optional<std::string> roomId{};
    std::string initiatorDeviceId{};
    int64_t createdAt = 0;
    int64_t expiresAt = 0;
    int64_t serverTimeMillis = 0;
    std::vector<LiveMemberDTO> members{};

    friend bool operator==(const LiveSessionDTO&, const LiveSessionDTO&) = default;
    template <class Self, class Visit> static void describe(Self& self, Visit& visit) {
        visit("sessionId", self.sessionId);
        visit("conversationId", self.conversationId);
        visit("noteId", self.noteId);
        visit("roomId", self.roomId);
        visit("initiatorDeviceId", self.initiatorDeviceId);
        visit("createdAt", self.createdAt);
        visit("expiresAt", self.expiresAt);
        visit("serverTimeMillis", self.serverTimeMillis, 0);
        visit("members", self.members, {});
    }
};

struct PostSignalRequestDTO {
    static constexpr bool requestOnly = true;
    std::string toDeviceId{};
    std::string messageType{};
    std::string payload{};

    friend bool operator==(const PostSignalRequestDTO&, const PostSignalRequestDTO&) = default;
    template <class Self, class Visit> static void describe(Self& self, Visit& visit) {
        visit("toDeviceId", self.toDeviceId);
        visit("messageType", self.messageType);
        visit("payload", self.payload);
    }
};

// A signalling message for this device; also the `signal` of a room frame.
struct SignalDTO {
    std::string messageId{};
    std::string fromDeviceId{};
    std::string messageType{};
    std::string payload{};
    int64_t createdAt = 0;
    int64_t expiresAt = 0;

    friend bool operator==(const SignalDTO&, const SignalDTO&) = default;
    template <class Self, class Visit> static void describe(Self& self, Visit& visit) {
        visit("messageId", self.messageId);
        visit("fromDeviceId", self.fromDeviceId);
        visit("messageType", self.messageType);
        visit("payload", self.payload);
        visit("createdAt", self.createdAt);
        visit("expiresAt", self.expiresAt);
    }
};

struct SignalPageDTO {
    std::string sessionId{};
    int64_t expiresAt = 0;
    std::vector<SignalDTO> signals{};

    friend bool operator==(const SignalPageDTO&, const SignalPageDTO&) = default;
    template <class Self, class Visit> static void describe(Self& self, Visit& visit) {
        visit("sessionId", self.sessionId);
        visit("expiresAt", self.expiresAt);
        visit("signals", self.signals, {});
    }
};

struct SessionSyncDTO {
    LiveSessionDTO session{};
    std::vector<SignalDTO> signals{};

    friend bool operator==(const SessionSyncDTO&, const SessionSyncDTO&) = default;
    template <class Self, class Visit> static void describe(Self& self, Visit& visit) {
        visit("session", self.session);
        visit("signals", self.signals, {});
    }
};

} // namespace orvi::api
