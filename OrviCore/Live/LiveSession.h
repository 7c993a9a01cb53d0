#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The records of live-session signalling as the service reports them: sessions and their members,
// signalling messages between devices and ICE servers. Plain values, compared field by field.
namespace orvi {

// One device taking part.
struct LiveMember {
    std::string userId;
    std::string deviceId;
    std::string identityPublicKey; // standard Base64 of the device key's SubjectPublicKeyInfo
    friend bool operator==(const LiveMember&, const LiveMember&) = default;
};

struct LiveSession {
    std::string sessionId;
    std::string conversationId;
    std::optional<std::string> noteId; // an empty text is not absent
    std::optional<std::string> roomId;
    std::string initiatorDeviceId;
    int64_t createdAt = 0; // in the service's unit
    int64_t expiresAt = 0;
    int64_t serverTimeMillis = 0;    // the service's clock when it answered
    std::vector<LiveMember> members; // in the service's order
    friend bool operator==(const LiveSession&, const LiveSession&) = default;
};

enum class SignalType { offer, answer, iceCandidate, bye };

inline constexpr SignalType allSignalTypes[] = {SignalType::offer, SignalType::answer,
                                                SignalType::iceCandidate, SignalType::bye};

// "OFFER", "ANSWER", "ICE_CANDIDATE", "BYE".
std::string_view rawValue(SignalType type);
// Exact and case-sensitive.
std::optional<SignalType> signalTypeNamed(std::string_view text);

// One signalling message received through the service.
struct Signal {
    std::string messageId;
    std::string fromDeviceId;
    SignalType type = SignalType::offer;
    std::string payload;
    int64_t createdAt = 0; // on the service's clock, the unit of the fetch cursors
    friend bool operator==(const Signal&, const Signal&) = default;
};

struct SessionSync {
    LiveSession session;
    std::vector<Signal> signals;
    friend bool operator==(const SessionSync&, const SessionSync&) = default;
};

struct LiveIceServer {
    std::vector<std::string> urls;
    std::optional<std::string> username;
    std::optional<std::string> credential;
    friend bool operator==(const LiveIceServer&, const LiveIceServer&) = default;
};

struct IceConfiguration {
    std::vector<LiveIceServer> servers;
    int64_t expiresAt = 0; // milliseconds since the epoch at which the credentials stop working
    friend bool operator==(const IceConfiguration&, const IceConfiguration&) = default;
};

} // namespace orvi

template <> struct std::hash<orvi::LiveMember> {
    size_t operator()(const orvi::LiveMember& member) const noexcept;
};
