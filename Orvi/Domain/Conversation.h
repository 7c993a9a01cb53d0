#pragma once

#include "Orvi/Domain/DomainEnums.h"
#include "Orvi/Domain/EntityID.h"
#include "OrviCore/Streaks/Streak.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orvi {

struct ConversationMember {
    EntityID<UserKind> userId{};
    std::string displayName{};
    GroupRole role = GroupRole::member;

    friend bool operator==(const ConversationMember&, const ConversationMember&) = default;
};

// A conversation's most recently changed note.
struct LatestNote {
    EntityID<NoteKind> noteId{};
    EntityID<RevisionKind> revisionId{}; // its newest revision
    int64_t updatedAt = 0;

    friend bool operator==(const LatestNote&, const LatestNote&) = default;
};

// A note being drawn live.
struct LiveNote {
    EntityID<NoteKind> noteId{};
    EntityID<ConversationKind> conversationId{};
    std::string startedByUserId{};
    int64_t startedAt = 0;

    friend bool operator==(const LiveNote&, const LiveNote&) = default;
};

// A direct conversation or a group.
struct Conversation {
    EntityID<ConversationKind> conversationId{};
    ConversationType type = ConversationType::direct;
    int64_t createdAt = 0;
    int64_t updatedAt = 0;
    std::vector<ConversationMember> members{};
    std::optional<std::string> name{};
    std::optional<std::string> ownerUserId{};
    int64_t membershipVersion = 0;
    // Still known on this computer, but the user no longer has access to it.
    bool inaccessible = false;
    std::optional<LatestNote> latestNote{};
    std::optional<Streak> streak{};

    friend bool operator==(const Conversation&, const Conversation&) = default;
};

} // namespace orvi
