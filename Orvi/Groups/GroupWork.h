#pragma once

#include "Orvi/Groups/GroupManaging.h"
#include "Orvi/Services/GroupRepository.h"
#include "Orvi/Services/ProfileRepository.h"

#include <memory>
#include <optional>

namespace orvi {

// The group screen's services over the app's group repository and contacts service. The signed-in
// user is read from the cached own profile when there is a profile repository. Every user id is
// checked before it goes into a request. Holds no state of its own. Main thread.
class GroupWork final : public GroupManaging {
  public:
    GroupWork(GroupRepository groups, std::shared_ptr<Contacts> contacts,
              std::optional<ProfileRepository> profiles)
        : groups_(std::move(groups)), contacts_(std::move(contacts)), profiles_(std::move(profiles)) {}

    QCoro::Task<std::optional<Storage::CachedGroup>> cachedGroup(EntityID<ConversationKind> c) override;
    QCoro::Task<std::vector<GroupMember>> cachedMembers(EntityID<ConversationKind> c) override;
    QCoro::Task<NoteResult<GroupDetail>> group(EntityID<ConversationKind> c) override;
    QCoro::Task<NoteResult<std::vector<GroupMember>>> members(EntityID<ConversationKind> c) override;
    QCoro::Task<NoteResult<std::vector<GroupRemoval>>> removals(EntityID<ConversationKind> c) override;
    QCoro::Task<NoteResult<std::vector<GroupLinkSummary>>> links(EntityID<ConversationKind> c) override;
    QCoro::Task<NoteResult<std::vector<Relationship>>> relationships() override;
    QCoro::Task<NoteResult<std::set<std::string>>> sentRequestIds() override;
    QCoro::Task<std::optional<std::string>> myUserId() override;
    QCoro::Task<> refreshConversationList() override;
    ConversationRepository::Watch watchConversations() override {
        return groups_.conversations().watchConversations();
    }

    QCoro::Task<NoteResult<void>> addMember(EntityID<UserKind> u, EntityID<ConversationKind> c) override;
    QCoro::Task<NoteResult<void>> rename(EntityID<ConversationKind> c, std::string name) override;
    QCoro::Task<NoteResult<void>> removeMember(EntityID<UserKind> u, EntityID<ConversationKind> c) override;
    QCoro::Task<NoteResult<void>> allowRejoin(EntityID<UserKind> u, EntityID<ConversationKind> c) override;
    QCoro::Task<NoteResult<void>> setRole(GroupRole role, EntityID<UserKind> u,
                                          EntityID<ConversationKind> c) override;
    QCoro::Task<NoteResult<void>> transferOwnership(EntityID<UserKind> u,
                                                    EntityID<ConversationKind> c) override;
    QCoro::Task<NoteResult<void>> sendFriendRequest(EntityID<UserKind> u) override;
    QCoro::Task<NoteResult<GroupLink>> createLink(EntityID<ConversationKind> c) override;
    QCoro::Task<NoteResult<void>> revokeLink(std::string invitationId, EntityID<ConversationKind> c) override;
    QCoro::Task<NoteResult<void>> leave(EntityID<ConversationKind> c) override;

  private:
    GroupRepository groups_;
    std::shared_ptr<Contacts> contacts_;
    std::optional<ProfileRepository> profiles_;
};

} // namespace orvi
