#pragma once

#include "Orvi/Groups/GroupManaging.h"
#include "tests/Orvi/Groups/HeldCalls.h"

#include <QCoroTask>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace orvi::testing {

inline const EntityID<ConversationKind> groupId("5b0c9a2e-1f3d-4e8a-9c71-2d6f0e4b8a10");
inline const EntityID<UserKind> meId("0a1b2c3d-0000-4000-8000-000000000001");
inline const EntityID<UserKind> anaId("0a1b2c3d-0000-4000-8000-000000000002");
inline const EntityID<UserKind> benId("0a1b2c3d-0000-4000-8000-000000000003");
inline const EntityID<UserKind> caraId("0a1b2c3d-0000-4000-8000-000000000004");

inline GroupMember member(EntityID<UserKind> id, std::string name, GroupRole role) {
    return {std::move(id), std::move(name), role, 0};
}

inline GroupDetail crew(GroupRole mine, std::string name = "Crew") {
    return {EntityID<ConversationKind>(groupId), std::move(name), meId, 1, 3, mine};
}
inline Relationship friendNamed(std::string id, std::string name,
                                RelationshipType type = RelationshipType::friend_) {
    return {.relationshipId = "r-" + id,
            .type = type,
            .peerUserId = std::move(id),
            .peerDisplayName = std::move(name)};
}

inline NoteFailure refusal(int64_t status, std::optional<std::string> code = std::nullopt) {
    return DomainError::service(status, std::move(code));
}

// The group's services with answers the test sets; each call is logged, and the next call of a
// name can be held until the test lets it go.
class FakeGroupWork : public GroupManaging, public HeldCalls {
  public:
    std::optional<Storage::CachedGroup> cached;
    std::vector<GroupMember> cachedList;
    NoteResult<GroupDetail> detail = crew(GroupRole::owner);
    NoteResult<std::vector<GroupMember>> memberList = std::vector<GroupMember>{};
    NoteResult<std::vector<GroupRemoval>> removalList = std::vector<GroupRemoval>{};
    NoteResult<std::vector<GroupLinkSummary>> linkList = std::vector<GroupLinkSummary>{};
    NoteResult<std::vector<Relationship>> contacts = std::vector<Relationship>{};
    NoteResult<std::set<std::string>> requested = std::set<std::string>{};
    std::optional<std::string> me = meId;
    // What the next changes answer; success when absent.
    std::map<std::string, std::optional<NoteFailure>> fails;
    NoteResult<GroupLink> link = GroupLink{"https://orvi.test/g/tok", 1'900'000'000'000};

    // The conversation lists the test hands the model, one at a time.
    std::optional<BoundedStream<std::vector<Conversation>>::Sink> conversationLists;
    ConversationRepository::Watch watchConversations() override {
        auto [stream, sink] = BoundedStream<std::vector<Conversation>>::make(1);
        conversationLists = sink;
        return std::move(stream);
    }
    QCoro::Task<std::optional<Storage::CachedGroup>> cachedGroup(EntityID<ConversationKind>) override {
        co_await pass("cachedGroup");
        co_return std::optional<Storage::CachedGroup>(cached);
    }
    QCoro::Task<std::vector<GroupMember>> cachedMembers(EntityID<ConversationKind>) override {
        co_await pass("cachedMembers");
        co_return std::vector<GroupMember>(cachedList);
    }
    QCoro::Task<NoteResult<GroupDetail>> group(EntityID<ConversationKind>) override {
        const auto answer = detail;
        co_await pass("group");
        co_return NoteResult<GroupDetail>(answer);
    }
    QCoro::Task<NoteResult<std::vector<GroupMember>>> members(EntityID<ConversationKind>) override {
        const auto answer = memberList;
        co_await pass("members");
        co_return NoteResult<std::vector<GroupMember>>(answer);
    }
    QCoro::Task<NoteResult<std::vector<GroupRemoval>>> removals(EntityID<ConversationKind>) override {
        co_await pass("removals");
        co_return NoteResult<std::vector<GroupRemoval>>(removalList);
    }
    QCoro::Task<NoteResult<std::vector<GroupLinkSummary>>> links(EntityID<ConversationKind>) override {
        co_await pass("links");
        co_return NoteResult<std::vector<GroupLinkSummary>>(linkList);
    }
    QCoro::Task<NoteResult<std::vector<Relationship>>> relationships() override {
        co_await pass("relationships");
        co_return NoteResult<std::vector<Relationship>>(contacts);
    }
    QCoro::Task<NoteResult<std::set<std::string>>> sentRequestIds() override {
        co_await pass("sentRequestIds");
        co_return NoteResult<std::set<std::string>>(requested);
    }
    QCoro::Task<std::optional<std::string>> myUserId() override {
        co_await pass("myUserId");
        co_return std::optional<std::string>(me);
    }
    QCoro::Task<> refreshConversationList() override { co_await pass("refreshConversationList"); }

    QCoro::Task<NoteResult<void>> addMember(EntityID<UserKind> u, EntityID<ConversationKind>) override {
        auto call = "addMember:" + u.rawValue;
        co_return co_await change(std::move(call));
    }
    QCoro::Task<NoteResult<void>> rename(EntityID<ConversationKind>, std::string newName) override {
        auto call = "rename:" + newName;
        co_return co_await change(std::move(call));
    }
    QCoro::Task<NoteResult<void>> removeMember(EntityID<UserKind> u, EntityID<ConversationKind>) override {
        auto call = "removeMember:" + u.rawValue;
        co_return co_await change(std::move(call));
    }
    QCoro::Task<NoteResult<void>> allowRejoin(EntityID<UserKind> u, EntityID<ConversationKind>) override {
        auto call = "allowRejoin:" + u.rawValue;
        co_return co_await change(std::move(call));
    }
    QCoro::Task<NoteResult<void>> setRole(GroupRole role, EntityID<UserKind> u,
                                          EntityID<ConversationKind>) override {
        auto call = "setRole:" + std::string(rawValue(role)) + ":" + u.rawValue;
        co_return co_await change(std::move(call));
    }
    QCoro::Task<NoteResult<void>> transferOwnership(EntityID<UserKind> u,
                                                    EntityID<ConversationKind>) override {
        auto call = "transferOwnership:" + u.rawValue;
        co_return co_await change(std::move(call));
    }
    QCoro::Task<NoteResult<void>> sendFriendRequest(EntityID<UserKind> u) override {
        auto call = "sendFriendRequest:" + u.rawValue;
        co_return co_await change(std::move(call));
    }
    QCoro::Task<NoteResult<GroupLink>> createLink(EntityID<ConversationKind>) override {
        co_await pass("createLink");
        co_return NoteResult<GroupLink>(link);
    }
    QCoro::Task<NoteResult<void>> revokeLink(std::string invitationId, EntityID<ConversationKind>) override {
        auto call = "revokeLink:" + invitationId;
        co_return co_await change(std::move(call));
    }
    QCoro::Task<NoteResult<void>> leave(EntityID<ConversationKind>) override {
        std::string call = "leave";
        co_return co_await change(std::move(call));
    }

  private:
    QCoro::Task<NoteResult<void>> change(std::string name) {
        co_await pass(std::string_view(name));
        if (const auto failed = fails.find(name); failed != fails.end() && failed->second) {
            co_return std::unexpected(*failed->second);
        }
        co_return NoteResult<void>();
    }
};

} // namespace orvi::testing
