#pragma once

#include "Orvi/API/Bodies/Body.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Making, renaming and reading groups, their members and the people removed from them. Roles
// travel as "OWNER", "ADMIN" and "MEMBER" and read as any string.
namespace orvi::api {

struct CreateGroupRequestDTO {
    static constexpr bool requestOnly = true;
    std::string name{};

    friend bool operator==(const CreateGroupRequestDTO&, const CreateGroupRequestDTO&) = default;
    template <class Self, class Visit> static void describe(Self& self, Visit& visit) {
        visit("name", self.name);
    }
};

struct UpdateGroupRequestDTO {
    static constexpr bool requestOnly = true;
    std::optional<std::string> name{};
    std::optional<std::string> avatarMediaId{};

    friend bool operator==(const UpdateGroupRequestDTO&, const UpdateGroupRequestDTO&) = default;
    template <class Self, class Visit> static void describe(Self& self, Visit& visit) {
        visit("name", self.name);
        visit("avatarMediaId", self.avatarMediaId);
    }
};

struct UpdateMemberRoleRequestDTO {
    static constexpr bool requestOnly = true;
    std::string role{};

    friend bool operator==(const UpdateMemberRoleRequestDTO&, const UpdateMemberRoleRequestDTO&) = default;
    template <class Self, class Visit> static void describe(Self& self, Visit& visit) {
        visit("role", self.role);
    }
};

struct GroupDTO {
    std::string conversationId{};
    std::string type{};
    std::string name{};
    std::string ownerUserId{};
    int64_t membershipVersion = 1;
    int64_t memberCount = 0;
    std::string myRole{};
    int64_t createdAt = 0;
    int64_t updatedAt = 0;

    friend bool operator==(const GroupDTO&, const GroupDTO&) = default;
    template <class Self, class Visit> static void describe(Self& self, Visit& visit) {
        visit("conversationId", self.conversationId);
        visit("type", self.type, "GROUP");
        visit("name", self.name);
        visit("ownerUserId", self.ownerUserId);
        visit("membershipVersion", self.membershipVersion, 1);
        visit("memberCount", self.memberCount);
        visit("myRole", self.myRole);
        visit("createdAt", self.createdAt, 0);
        visit("updatedAt", self.updatedAt, 0);
    }
};

struct GroupMemberDTO {
    std::string userId{};
    std::string displayName{};
    std::string role{};
    int64_t joinedAt = 0;

    friend bool operator==(const GroupMemberDTO&, const GroupMemberDTO&) = default;
    template <class Self, class Visit> static void describe(Self& self, Visit& visit) {
        visit("userId", self.userId);
        visit("displayName", self.displayName);
        visit("role", self.role);
        visit("joinedAt", self.joinedAt);
    }
};

struct GroupMemberListDTO {
    std::string conversationId{};
    int64_t membershipVersion = 0;
    std::vector<GroupMemberDTO> members{};

    friend bool operator==(const GroupMemberListDTO&, const GroupMemberListDTO&) = default;
    template <class Self, class Visit> static void describe(Self& self, Visit& visit) {
        visit("conversationId", self.conversationId);
        visit("membershipVersion", self.membershipVersion);
        visit("members", self.members, {});
    }
};

struct GroupRemovalDTO {
    std::string userId{};
    std::string displayName{};
    int64_t removedAt = 0;
    bool rejoinAllowed = false;

    friend bool operator==(const GroupRemovalDTO&, const GroupRemovalDTO&) = default;
    template <class Self, class Visit> static void describe(Self& self, Visit& visit) {
        visit("userId", self.userId);
        visit("displayName", self.displayName);
        visit("removedAt", self.removedAt);
        visit("rejoinAllowed", self.rejoinAllowed);
    }
};

struct GroupRemovalListDTO {
    std::string conversationId{};
    std::vector<GroupRemovalDTO> removals{};

    friend bool operator==(const GroupRemovalListDTO&, const GroupRemovalListDTO&) = default;
    template <class Self, class Visit> static void describe(Self& self, Visit& visit) {
        visit("conversationId", self.conversationId);
        visit("removals", self.removals, {});
    }
};

} // namespace orvi::api
