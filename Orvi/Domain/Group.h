#pragma once

#include "Orvi/Domain/DomainEnums.h"
#include "Orvi/Domain/EntityID.h"

#include <cstdint>
#include <optional>
#include <string>

namespace orvi {

// A group as its management screen shows it.
struct GroupDetail {
    EntityID<ConversationKind> conversationId{};
    std::string name{};
    std::string ownerUserId{};
    int64_t membershipVersion = 0;
    int64_t memberCount = 0;
    GroupRole myRole = GroupRole::member;

    friend bool operator==(const GroupDetail&, const GroupDetail&) = default;
};

struct GroupMember {
    EntityID<UserKind> userId{};
    std::string displayName{};
    GroupRole role = GroupRole::member;
    int64_t joinedAt = 0;

    friend bool operator==(const GroupMember&, const GroupMember&) = default;
};

// A person removed from a group, who may or may not be let back in.
struct GroupRemoval {
    EntityID<UserKind> userId{};
    std::string displayName{};
    int64_t removedAt = 0;
    bool rejoinAllowed = false;

    friend bool operator==(const GroupRemoval&, const GroupRemoval&) = default;
};

// One invitation link of a group.
struct GroupLinkSummary {
    std::string invitationId{};
    int64_t expiresAt = 0;
    int64_t acceptanceCount = 0; // how many people joined through it
    bool active = false;

    friend bool operator==(const GroupLinkSummary&, const GroupLinkSummary&) = default;
};

// What a group invitation shows before joining.
struct GroupInvitationPreview {
    EntityID<ConversationKind> conversationId{};
    std::string name{};
    int64_t memberCount = 0;
    int64_t expiresAt = 0;
    bool alreadyMember = false;
    bool removed = false;
    bool full = false;
    std::optional<std::string> avatarMediaId{};

    friend bool operator==(const GroupInvitationPreview&, const GroupInvitationPreview&) = default;
};

} // namespace orvi
