#pragma once

#include "Orvi/API/Bodies/Body.h"
#include "Orvi/API/Bodies/NoteBodies.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The user's conversations with their members, newest note, live notes and streak; a streak
// repair; opening the direct conversation with one person. Enumerated texts ("type", "role",
// "state") read as any string: their readers decide what they mean.
namespace orvi::api {

struct ConversationMemberDTO {
    std::string userId{};
    std::string displayName{};
    std::string role{};

    friend bool operator==(const ConversationMemberDTO&, const ConversationMemberDTO&) = default;
    template <class Self, class Visit> static void describe(Self& self, Visit& visit) {
        visit("userId", self.userId);
        visit("displayName", self.displayName);
        visit("role", self.role, "MEMBER");
    }
};

struct LatestNoteDTO {
    std::string noteId{};
    std::string revisionId{};
    int64_t updatedAt = 0;
    std::optional<CommentSummaryDTO> comments{};

    friend bool operator==(const LatestNoteDTO&, const LatestNoteDTO&) = default;
    template <class Self, class Visit> static void describe(Self& self, Visit& visit) {
        visit("noteId", self.noteId);
        visit("revisionId", self.revisionId);
        visit("updatedAt", self.updatedAt);
        visit("comments", self.comments);
    }
};

struct LiveNoteSummaryDTO {
    std::string noteId{};
    std::string startedByUserId{};
    int64_t startedAt = 0;

    friend bool operator==(const LiveNoteSummaryDTO&, const LiveNoteSummaryDTO&) = default;
    template <class Self, class Visit> static void describe(Self& self, Visit& visit) {
        visit("noteId", self.noteId);
        visit("startedByUserId", self.startedByUserId);
        visit("startedAt", self.startedAt);
    }
};

// "ACTIVE" with `endsAt` and `yourTurn`, or "LAPSED" with `repairableUntil`.
struct StreakDTO {
    std::string state{};
    int64_t days = 0;
    std::optional<int64_t> endsAt{};
    std::optional<bool> yourTurn{};
    std::optional<int64_t> repairableUntil{};

    friend bool operator==(const StreakDTO&, const StreakDTO&) = default;
    template <class Self, class Visit> static void describe(Self& self, Visit& visit) {
        visit("state", self.state);
        visit("days", self.days);
        visit("endsAt", self.endsAt);
        visit("yourTurn", self.yourTurn);
        visit("repairableUntil", self.repairableUntil);
    }
};

struct ConversationDTO {
    std::string conversationId{};
    std::string type{};
    int64_t createdAt = 0;
    int64_t updatedAt = 0;
    std::vector<ConversationMemberDTO> members{};
    std::optional<std::string> name{};
    std::optional<std::string> ownerUserId{};
    int64_t membershipVersion = 1;
    std::optional<LatestNoteDTO> latestNote{};
    std::vector<LiveNoteSummaryDTO> liveNotes{};
    std::optional<StreakDTO> streak{};

    friend bool operator==(const ConversationDTO&, const ConversationDTO&) = default;
    template <class Self, class Visit> static void describe(Self& self, Visit& visit) {
        visit("conversationId", self.conversationId);
        visit("type", self.type);
        visit("createdAt", self.createdAt);
        visit("updatedAt", self.updatedAt);
        visit("members", self.members, {});
        visit("name", self.name);
        visit("ownerUserId", self.ownerUserId);
        visit("membershipVersion", self.membershipVersion, 1);
        visit("latestNote", self.latestNote);
        visit("liveNotes", self.liveNotes, {});
        visit("streak", self.streak);
    }
};

struct ConversationListDTO {
    std::vector<ConversationDTO> conversations{};

    friend bool operator==(const ConversationListDTO&, const ConversationListDTO&) = default;
    template <class Self, class Visit> static void describe(Self& self, Visit& visit) {
        visit("conversations", self.conversations);
    }
};

struct StreakRepairDTO {
    StreakDTO streak{};
    std::optional<int64_t> repairsLeft{};

    friend bool operator==(const StreakRepairDTO&, const StreakRepairDTO&) = default;
    template <class Self, class Visit> static void describe(Self& self, Visit& visit) {
        visit("streak", self.streak);
        visit("repairsLeft", self.repairsLeft);
    }
};

// The user's count of streak repairs left; none when the server gives no count.
struct StreakRepairsDTO {
    std::optional<int64_t> repairsLeft{};

    friend bool operator==(const StreakRepairsDTO&, const StreakRepairsDTO&) = default;
    template <class Self, class Visit> static void describe(Self& self, Visit& visit) {
        visit("repairsLeft", self.repairsLeft);
    }
};

struct DirectConversationDTO {
    std::string conversationId{};
    bool created = false;
    std::string peerUserId{};

    friend bool operator==(const DirectConversationDTO&, const DirectConversationDTO&) = default;
    template <class Self, class Visit> static void describe(Self& self, Visit& visit) {
        visit("conversationId", self.conversationId);
        visit("created", self.created, false);
        visit("peerUserId", self.peerUserId, "");
    }
};

} // namespace orvi::api
