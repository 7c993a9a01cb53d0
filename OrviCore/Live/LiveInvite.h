#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A live invitation at each of its steps. Candidates are candidate lines; offers and answers are the
// session descriptions as the WebRTC stack writes them; times are milliseconds on one clock.
namespace orvi {

// An invitation as the inviter created it.
struct LiveInvite {
    std::string inviteId;
    std::string roomId;
    std::string negotiationId; // this offer-and-answer exchange
    int64_t expiresAtMillis = 0;
    std::string toUserId;
    std::string toDeviceId;
    std::string toIdentityPublicKey;
    friend bool operator==(const LiveInvite&, const LiveInvite&) = default;
};

enum class LiveInviteStatus { pending, accepted, cancelled, expired };

// "PENDING", "ACCEPTED", "CANCELLED", "EXPIRED".
std::string_view rawValue(LiveInviteStatus status);
// Exact and case-sensitive.
std::optional<LiveInviteStatus> liveInviteStatusNamed(std::string_view text);

// What the inviter learns of the invitee's reply.
struct LiveInviteAnswer {
    std::string inviteId;
    std::string negotiationId;
    LiveInviteStatus status = LiveInviteStatus::pending;
    std::optional<std::string> answer;
    std::vector<std::string> candidates;
    friend bool operator==(const LiveInviteAnswer&, const LiveInviteAnswer&) = default;
};

// One page of the other side's candidates.
struct LiveInviteCandidates {
    std::vector<std::string> candidates;
    int64_t nextAfter = 0; // the cursor of the next request
    LiveInviteStatus status = LiveInviteStatus::pending;
    friend bool operator==(const LiveInviteCandidates&, const LiveInviteCandidates&) = default;
};

// Everything the invitee needs to connect.
struct LiveInviteBootstrap {
    std::string inviteId;
    std::string roomId;
    std::string conversationId;
    std::string noteId;
    std::string negotiationId;
    std::string fromUserId;
    std::string fromDeviceId;
    std::string fromIdentityPublicKey;
    std::string sessionId;
    std::string offer;
    std::vector<std::string> candidates;
    int64_t expiresAtMillis = 0;
    friend bool operator==(const LiveInviteBootstrap&, const LiveInviteBootstrap&) = default;
};

// An invitation this device has been told about.
struct PendingLiveInvite {
    std::string inviteId;
    std::string conversationId;
    std::string noteId;
    std::string roomId;
    std::string fromUserId;
    std::string fromDisplayName;
    int64_t expiresAtMillis = 0;
    friend bool operator==(const PendingLiveInvite&, const PendingLiveInvite&) = default;
};

} // namespace orvi
