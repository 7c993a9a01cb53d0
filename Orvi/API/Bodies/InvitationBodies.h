#pragma once

#include "Orvi/API/Bodies/Body.h"
#include "Orvi/API/Bodies/RelationshipBodies.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Friend and partner invitation links. A link's token is a bearer value: whoever holds it can
// preview and accept the invitation.
namespace orvi::api {

struct CreateInvitationRequestDTO {
    static constexpr bool requestOnly = true;
    std::string relationshipType{}; // "PARTNER" or "FRIEND"
    std::optional<int64_t> expiresInSeconds{};

    friend bool operator==(const CreateInvitationRequestDTO&, const CreateInvitationRequestDTO&) = default;
    template <class Self, class Visit> static void describe(Self& self, Visit& visit) {
        visit("relationshipType", self.relationshipType);
        visit("expiresInSeconds", self.expiresInSeconds);
    }
};

struct CreateInvitationResponseDTO {
    std::string invitationId{};
    std::string relationshipType{};
    std::string token{};
    std::string url{};
    int64_t expiresAt = 0;

    friend bool operator==(const CreateInvitationResponseDTO&, const CreateInvitationResponseDTO&) = default;
    template <class Self, class Visit> static void describe(Self& self, Visit& visit) {
        visit("invitationId", self.invitationId);
        visit("relationshipType", self.relationshipType);
        visit("token", self.token);
        visit("url", self.url);
        visit("expiresAt", self.expiresAt);
    }
};

struct InvitationSummaryDTO {
    std::string invitationId{};
    std::string relationshipType{};
    int64_t expiresAt = 0;
    std::optional<int64_t> revokedAt{};
    int64_t createdAt = 0;
    int64_t acceptanceCount = 0;
    bool active = false;
    std::optional<std::string> url{};

    friend bool operator==(const InvitationSummaryDTO&, const InvitationSummaryDTO&) = default;
    template <class Self, class Visit> static void describe(Self& self, Visit& visit) {
        visit("invitationId", self.invitationId);
        visit("relationshipType", self.relationshipType);
        visit("expiresAt", self.expiresAt);
        visit("revokedAt", self.revokedAt);
        visit("createdAt", self.createdAt);
        visit("acceptanceCount", self.acceptanceCount);
        visit("active", self.active);
        visit("url", self.url);
    }
};

struct InvitationListDTO {
    std::vector<InvitationSummaryDTO> invitations{};

    friend bool operator==(const InvitationListDTO&, const InvitationListDTO&) = default;
    template <class Self, class Visit> static void describe(Self& self, Visit& visit) {
        visit("invitations", self.invitations);
    }
};

// The token of an opened invitation link, or the code of a group join link.
struct InvitationTokenRequestDTO {
    static constexpr bool requestOnly = true;
    std::string token{};

    friend bool operator==(const InvitationTokenRequestDTO&, const InvitationTokenRequestDTO&) = default;
    template <class Self, class Visit> static void describe(Self& self, Visit& visit) {
        visit("token", self.token);
    }
};

struct InvitationPreviewDTO {
    std::string invitationId{};
    std::string relationshipType{};
    int64_t expiresAt = 0;
    UserSummaryDTO inviter{};
    bool isSelfInvite = false;
    std::optional<std::string> existingRelationshipType{};

    friend bool operator==(const InvitationPreviewDTO&, const InvitationPreviewDTO&) = default;
    template <class Self, class Visit> static void describe(Self& self, Visit& visit) {
        visit("invitationId", self.invitationId);
        visit("relationshipType", self.relationshipType);
        visit("expiresAt", self.expiresAt);
        visit("inviter", self.inviter);
        visit("isSelfInvite", self.isSelfInvite);
        visit("existingRelationshipType", self.existingRelationshipType);
    }
};

struct PeerDeviceDTO {
    std::string deviceId{};
    std::string identityPublicKey{};

    friend bool operator==(const PeerDeviceDTO&, const PeerDeviceDTO&) = default;
    template <class Self, class Visit> static void describe(Self& self, Visit& visit) {
        visit("deviceId", self.deviceId);
        visit("identityPublicKey", self.identityPublicKey);
    }
};

struct AcceptPeerDTO {
    std::string userId{};
    std::string displayName{};
    std::vector<PeerDeviceDTO> devices{};

    friend bool operator==(const AcceptPeerDTO&, const AcceptPeerDTO&) = default;
    template <class Self, class Visit> static void describe(Self& self, Visit& visit) {
        visit("userId", self.userId);
        visit("displayName", self.displayName);
        visit("devices", self.devices, {});
    }
};

struct AcceptInvitationResponseDTO {
    std::string relationshipId{};
    std::string requestedType{};
    std::string effectiveType{};
    // A partnership was offered and a friendship was made.
    bool downgraded = false;
    std::optional<std::string> downgradeReason{};
    std::optional<std::string> conversationId{};
    AcceptPeerDTO peer{};

    friend bool operator==(const AcceptInvitationResponseDTO&, const AcceptInvitationResponseDTO&) = default;
    template <class Self, class Visit> static void describe(Self& self, Visit& visit) {
        visit("relationshipId", self.relationshipId);
        visit("requestedType", self.requestedType);
        visit("effectiveType", self.effectiveType);
        visit("downgraded", self.downgraded);
        visit("downgradeReason", self.downgradeReason);
        visit("conversationId", self.conversationId);
        visit("peer", self.peer);
    }
};

} // namespace orvi::api
