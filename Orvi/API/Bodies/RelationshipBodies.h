#pragma once

#include "Orvi/API/Bodies/Body.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Friendships and partnerships, and the requests that make them. Enumerated texts ("type",
// "direction", "status") read as any string: their readers decide what they mean.
namespace orvi::api {

// Another user as the signed-in user sees them.
struct UserSummaryDTO {
    std::string userId{};
    std::string displayName{};
    bool hasPartner = false;

    friend bool operator==(const UserSummaryDTO&, const UserSummaryDTO&) = default;
    template <class Self, class Visit> static void describe(Self& self, Visit& visit) {
        visit("userId", self.userId);
        visit("displayName", self.displayName);
        visit("hasPartner", self.hasPartner, false);
    }
};

struct RelationshipDTO {
    std::string relationshipId{};
    std::string type{};
    int64_t createdAt = 0;
    UserSummaryDTO peer{};

    friend bool operator==(const RelationshipDTO&, const RelationshipDTO&) = default;
    template <class Self, class Visit> static void describe(Self& self, Visit& visit) {
        visit("relationshipId", self.relationshipId);
        visit("type", self.type);
        visit("createdAt", self.createdAt);
        visit("peer", self.peer);
    }
};

struct RelationshipListDTO {
    std::vector<RelationshipDTO> relationships{};

    friend bool operator==(const RelationshipListDTO&, const RelationshipListDTO&) = default;
    template <class Self, class Visit> static void describe(Self& self, Visit& visit) {
        visit("relationships", self.relationships);
    }
};

struct ChangeRelationshipTypeRequestDTO {
    static constexpr bool requestOnly = true;
    std::string type{};

    friend bool operator==(const ChangeRelationshipTypeRequestDTO&,
                           const ChangeRelationshipTypeRequestDTO&) = default;
    template <class Self, class Visit> static void describe(Self& self, Visit& visit) {
        visit("type", self.type);
    }
};

struct ChangeRelationshipTypeResponseDTO {
    std::string relationshipId{};
    std::string type{};

    friend bool operator==(const ChangeRelationshipTypeResponseDTO&,
                           const ChangeRelationshipTypeResponseDTO&) = default;
    template <class Self, class Visit> static void describe(Self& self, Visit& visit) {
        visit("relationshipId", self.relationshipId);
        visit("type", self.type);
    }
};

struct RemoveRelationshipResponseDTO {
    bool removed = false;
    std::string peerUserId{};
    std::optional<std::string> conversationId{};

    friend bool operator==(const RemoveRelationshipResponseDTO&,
                           const RemoveRelationshipResponseDTO&) = default;
    template <class Self, class Visit> static void describe(Self& self, Visit& visit) {
        visit("removed", self.removed);
        visit("peerUserId", self.peerUserId);
        visit("conversationId", self.conversationId);
    }
};

// Names one user: friend requests, partner proposals, group members and owners, direct
// conversations.
struct UserReferenceRequestDTO {
    static constexpr bool requestOnly = true;
    std::string userId{};

    friend bool operator==(const UserReferenceRequestDTO&, const UserReferenceRequestDTO&) = default;
    template <class Self, class Visit> static void describe(Self& self, Visit& visit) {
        visit("userId", self.userId);
    }
};

struct FriendRequestResponseDTO {
    std::string status{};
    std::optional<std::string> requestId{};
    std::string otherUserId{};
    std::string otherDisplayName{};
    bool alreadyFriends = false;
    std::optional<std::string> relationshipId{};
    std::optional<std::string> relationshipType{};

    friend bool operator==(const FriendRequestResponseDTO&, const FriendRequestResponseDTO&) = default;
    template <class Self, class Visit> static void describe(Self& self, Visit& visit) {
        visit("status", self.status);
        visit("requestId", self.requestId);
        visit("otherUserId", self.otherUserId);
        visit("otherDisplayName", self.otherDisplayName, "");
        visit("alreadyFriends", self.alreadyFriends, false);
        visit("relationshipId", self.relationshipId);
        visit("relationshipType", self.relationshipType);
    }
};

struct PartnerRequestResponseDTO {
    std::string status{};
    std::optional<std::string> requestId{};
    std::string otherUserId{};
    std::string otherDisplayName{};
    bool alreadyPartners = false;
    std::optional<std::string> relationshipId{};

    friend bool operator==(const PartnerRequestResponseDTO&, const PartnerRequestResponseDTO&) = default;
    template <class Self, class Visit> static void describe(Self& self, Visit& visit) {
        visit("status", self.status);
        visit("requestId", self.requestId);
        visit("otherUserId", self.otherUserId);
        visit("otherDisplayName", self.otherDisplayName, "");
        visit("alreadyPartners", self.alreadyPartners, false);
        visit("relationshipId", self.relationshipId);
    }
};

struct PendingRequestDTO {
    std::string requestId{};
    std::string direction{};
    std::string status{};
    std::string otherUserId{};
    std::string otherDisplayName{};

    friend bool operator==(const PendingRequestDTO&, const PendingRequestDTO&) = default;
    template <class Self, class Visit> static void describe(Self& self, Visit& visit) {
        visit("requestId", self.requestId);
        visit("direction", self.direction);
        visit("status", self.status);
        visit("otherUserId", self.otherUserId);
        visit("otherDisplayName", self.otherDisplayName, "");
    }
};

struct PendingRequestListDTO {
    std::vector<PendingRequestDTO> incoming{};
    std::vector<PendingRequestDTO> outgoing{};

    friend bool operator==(const PendingRequestListDTO&, const PendingRequestListDTO&) = default;
    template <class Self, class Visit> static void describe(Self& self, Visit& visit) {
        visit("incoming", self.incoming, {});
        visit("outgoing", self.outgoing, {});
    }
};

} // namespace orvi::api
