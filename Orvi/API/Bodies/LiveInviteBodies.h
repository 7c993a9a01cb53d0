#pragma once

#include "Orvi/API/Bodies/Body.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Asking one other device to draw on a note right now: the offer, the bootstrap of the invited
// device, its answer and the ICE candidates both sides trade. Offers and answers are SDP texts;
// each candidate is "mid|index|candidate", with "null" for a missing mid.
namespace orvi::api {

struct CreateLiveInviteRequestDTO {
    static constexpr bool requestOnly = true;
    std::optional<std::string> roomId{};
    std::string noteId{};
    std::string offer{};
    std::vector<std::string> candidates{};
    std::optional<std::string> toDeviceId{};

    friend bool operator==(const CreateLiveInviteRequestDTO&, const CreateLiveInviteRequestDTO&) = default;
    template <class Self, class Visit> static void describe(Self& self, Visit& visit) {
        visit("roomId", self.roomId);
        visit("noteId", self.noteId);
        visit("offer", self.offer);
        visit("candidates", self.candidates);
        visit("toDeviceId", self.toDeviceId);
    }
};

struct LiveInviteDTO {
    std::string inviteId{};
    std::string roomId{};
    std::string negotiationId{};
    int64_t expiresAt = 0;
    std::string toUserId{};
    std::string toDeviceId{};
    std::string toIdentityPublicKey{};

    friend bool operator==(const LiveInviteDTO&, const LiveInviteDTO&) = default;
    template <class Self, class Visit> static void describe(Self& self, Visit& visit) {
        visit("inviteId", self.inviteId);
        visit("roomId", self.roomId);
        visit("negotiationId", self.negotiationId);
        visit("expiresAt", self.expiresAt);
        visit("toUserId", self.toUserId, "");
        visit("toDeviceId", self.toDeviceId, "");
        visit("toIdentityPublicKey", self.toIdentityPublicKey, "");
    }
};

// What the invited device needs to answer.
struct LiveInviteBootstrapDTO {
    std::string inviteId{};
    std::string roomId{};
    std::string conversationId{};
    std::string noteId{};
    std::string negotiationId{};
    std::string fromUserId{};
    std::string fromDeviceId{};
    std::string fromIdentityPublicKey{};
    std::string sessionId{};
    std::string offer{};
    std::vector<std::string> candidates{};
    int64_t candidateCount = 0;
    int64_t expiresAt = 0;

    friend bool operator==(const LiveInviteBootstrapDTO&, const LiveInviteBootstrapDTO&) = default;
    template <class Self, class Visit> static void describe(Self& self, Visit& visit) {
        visit("inviteId", self.inviteId);
        visit("roomId", self.roomId);
        visit("conversationId", self.conversationId);
        visit("noteId", self.noteId);
        visit("negotiationId", self.negotiationId);
        visit("fromUserId", self.fromUserId);
        visit("fromDeviceId", self.fromDeviceId);
        visit("fromIdentityPublicKey", self.fromIdentityPublicKey, "");
        visit("sessionId", self.sessionId, "");
        visit("offer", self.offer);
        visit("candidates", self.candidates, {});
        visit("candidateCount", self.candidateCount, 0);
        visit("expiresAt", self.expiresAt);
    }
};

struct AcceptLiveInviteRequestDTO {
    static constexpr bool requestOnly = true;
    std::string negotiationId{};
    std::string answer{};
    std::vector<std::string> candidates{};

    friend bool operator==(const AcceptLiveInviteRequestDTO&, const AcceptLiveInviteRequestDTO&) = default;
    template <class Self, class Visit> static void describe(Self& self, Visit& visit) {
        visit("negotiationId", self.negotiationId);
        visit("answer", self.answer);
        visit("candidates", self.candidates);
    }
};

struct LiveInviteAcceptanceDTO {
    std::string inviteId{};
    std::string negotiationId{};
    std::string status{};
    std::optional<int64_t> acceptedAt{};

    friend bool operator==(const LiveInviteAcceptanceDTO&, const LiveInviteAcceptanceDTO&) = default;
    template <class Self, class Visit> static void describe(Self& self, Visit& visit) {
        visit("inviteId", self.inviteId);
        visit("negotiationId", self.negotiationId);
        visit("status", self.status);
        visit("acceptedAt", self.acceptedAt);
    }
};

// The inviter's view of the answer.
struct LiveInviteAnswerDTO {
    std::string inviteId{};
    std::string negotiationId{};
    std::string status{};
    std::optional<std::string> answer{};
    std::vector<std::string> candidates{};
    int64_t nextAfter = 0;
    std::optional<int64_t> acceptedAt{};
    std::string fromUserId{};
    std::string fromDeviceId{};
    std::string fromIdentityPublicKey{};

    friend bool operator==(const LiveInviteAnswerDTO&, const LiveInviteAnswerDTO&) = default;
    template <class Self, class Visit> static void describe(Self& self, Visit& visit) {
        visit("inviteId", self.inviteId);
        visit("negotiationId", self.negotiationId);
        visit("status", self.status);
        visit("answer", self.answer);
        visit("candidates", self.candidates, {});
        visit("nextAfter", self.nextAfter, 0);
        visit("acceptedAt", self.acceptedAt);
        visit("fromUserId", self.fromUserId, "");
        visit("fromDeviceId", self.fromDeviceId, "");
        visit("fromIdentityPublicKey", self.fromIdentityPublicKey, "");
    }
};

struct PostLiveInviteCandidatesRequestDTO {
    static constexpr bool requestOnly = true;
    std::string negotiationId{};
    std::vector<std::string> candidates{};

    friend bool operator==(const PostLiveInviteCandidatesRequestDTO&,
                           const PostLiveInviteCandidatesRequestDTO&) = default;
    template <class Self, class Visit> static void describe(Self& self, Visit& visit) {
        visit("negotiationId", self.negotiationId);
        visit("candidates", self.candidates);
    }
};

struct LiveInviteCandidateBatchDTO {
    std::string inviteId{};
    std::string negotiationId{};
    int64_t stored = 0;
    int64_t limit = 0;

    friend bool operator==(const LiveInviteCandidateBatchDTO&, const LiveInviteCandidateBatchDTO&) = default;
    template <class Self, class Visit> static void describe(Self& self, Visit& visit) {
        visit("inviteId", self.inviteId);
        visit("negotiationId", self.negotiationId);
        visit("stored", self.stored, 0);
        visit("limit", self.limit, 0);
    }
};

// The other side's candidates after a cursor.
struct LiveInviteCandidatesDTO {
    std::string inviteId{};
    std::string negotiationId{};
    std::string fromDeviceId{};
    int64_t firstIndex = 0;
    std::vector<std::string> candidates{};
    int64_t nextAfter = 0;
    std::string status{};

    friend bool operator==(const LiveInviteCandidatesDTO&, const LiveInviteCandidatesDTO&) = default;
    template <class Self, class Visit> static void describe(Self& self, Visit& visit) {
        visit("inviteId", self.inviteId);
        visit("negotiationId", self.negotiationId);
        visit("fromDeviceId", self.fromDeviceId);
        visit("firstIndex", self.firstIndex, 0);
        visit("candidates", self.candidates, {});
        visit("nextAfter", self.nextAfter, 0);
        visit("status", self.status);
    }
};

struct CancelLiveInviteRequestDTO {
    static constexpr bool requestOnly = true;
    std::optional<std::string> reason{};

    friend bool operator==(const CancelLiveInviteRequestDTO&, const CancelLiveInviteRequestDTO&) = default;
    template <class Self, class Visit> static void describe(Self& self, Visit& visit) {
        visit("reason", self.reason);
    }
};

struct LiveInviteCancellationDTO {
    std::string inviteId{};
    std::string status{};
    bool cancelled = false;

    friend bool operator==(const LiveInviteCancellationDTO&, const LiveInviteCancellationDTO&) = default;
    template <class Self, class Visit> static void describe(Self& self, Visit& visit) {
        visit("inviteId", self.inviteId);
        visit("status", self.status);
        visit("cancelled", self.cancelled, false);
    }
};

} // namespace orvi::api
