#pragma once

#include "Orvi/API/Bodies/Body.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Group links: making and listing them, and previewing and joining a group through one. The code
// of a join link travels in `InvitationTokenRequestDTO`.
namespace orvi::api {

struct CreateGroupInvitationRequestDTO {
    static constexpr bool requestOnly = true;
    std::optional<int64_t> expiresInSeconds{};

    friend bool operator==(const CreateGroupInvitationRequestDTO&,
                           const CreateGroupInvitationRequestDTO&) = default;
    template <class Self, class Visit> static void describe(Self& self, Visit& visit) {
        visit("expiresInSeconds", self.expiresInSeconds);
    }
};

struct GroupInvitationDTO {
    std::string invitationId{};
    std::string conversationId{};
    std::string shortCode{};
    std::string token{};
    std::string url{};
    int64_t expiresAt = 0;

    friend bool operator==(const GroupInvitationDTO&, const GroupInvitationDTO&) = default;
    template <class Self, class Visit> static void describe(Self& self, Visit& visit) {
        visit("invitationId", self.invitationId);
        visit("conversationId", self.conversationId, "");
        visit("shortCode", self.shortCode);
        visit("token", self.token, "");
        visit("url", self.url);
        visit("expiresAt", self.expiresAt);
    }
};

struct GroupInvitationSummaryDTO {
    std::string invitationId{};
    int64_t expiresAt = 0;
    std::optional<int64_t> revokedAt{};
    int64_t createdAt = 0;
    int64_t acceptanceCount = 0;
    bool active = false;
    std::optional<std::string> url{};

    friend bool operator==(const GroupInvitationSummaryDTO&, const GroupInvitationSummaryDTO&) = default;
    template <class Self, class Visit> static void describe(Self& self, Visit& visit) {
        visit("invitationId", self.invitationId);
        visit("expiresAt", self.expiresAt);
        visit("revokedAt", self.revokedAt);
        visit("createdAt", self.createdAt, 0);
        visit("acceptanceCount", self.acceptanceCount, 0);
        visit("active", self.active);
        visit("url", self.url);
    }
};

struct GroupInvitationListDTO {
    std::string conversationId{};
    std::vector<GroupInvitationSummaryDTO> invitations{};

    friend bool operator==(const GroupInvitationListDTO&, const GroupInvitationListDTO&) = default;
    template <class Self, class Visit> static void describe(Self& self, Visit& visit) {
        visit("conversationId", self.conversationId);
        visit("invitations", self.invitations, {});
    }
};

struct GroupInvitationPreviewDTO {
    std::string invitationId{};
    std::string conversationId{};
    std::string name{};
    std::string ownerUserId{};
    int64_t membershipVersion = 1;
    int64_t memberCount = 0;
    int64_t expiresAt = 0;
    bool alreadyMember = false;
    bool removed = false;
    bool full = false;
    std::optional<std::string> avatarMediaId{};

    friend bool operator==(const GroupInvitationPreviewDTO&, const GroupInvitationPreviewDTO&) = default;
    template <class Self, class Visit> static void describe(Self& self, Visit& visit) {
        visit("invitationId", self.invitationId);
        visit("conversationId", self.conversationId);
        visit("name", self.name);
        visit("ownerUserId", self.ownerUserId);
        visit("membershipVersion", self.membershipVersion, 1);
        visit("memberCount", self.memberCount);
        visit("expiresAt", self.expiresAt);
        visit("alreadyMember", self.alreadyMember);
        visit("removed", self.removed);
        visit("full", self.full);
        visit("avatarMediaId", self.avatarMediaId);
    }
};

struct GroupJoinResultDTO {
    bool joined = false;
    bool alreadyMember = false;
    std::string conversationId{};
    std::string name{};
    std::string ownerUserId{};
    int64_t membershipVersion = 1;
    int64_t memberCount = 0;
    std::string myRole{};

    friend bool operator==(const GroupJoinResultDTO&, const GroupJoinResultDTO&) = default;
    template <class Self, class Visit> static void describe(Self& self, Visit& visit) {
        visit("joined", self.joined);
        visit("alreadyMember", self.alreadyMember);
        visit("conversationId", self.conversationId);
        visit("name", self.name);
        visit("ownerUserId", self.ownerUserId);
        visit("membershipVersion", self.membershipVersion, 1);
        visit("memberCount", self.memberCount);
        visit("myRole", self.myRole);
    }
};

} // namespace orvi::api
