#pragma once

#include "Orvi/Domain/Group.h"
#include "Orvi/Domain/NoteFailure.h"
#include "Orvi/Domain/Relationship.h"
#include "Orvi/Services/Contacts.h"
#include "Orvi/Store/Storage.h"

#include <QCoroTask>

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace orvi {

// What the group screen's model asks of the server, the local store and the contacts service. "c"
// is the group's conversation id, "u" a user id. Main thread.
class GroupManaging {
  public:
    virtual ~GroupManaging() = default;

    // None when the group is not cached or the store cannot be read.
    virtual QCoro::Task<std::optional<Storage::CachedGroup>> cachedGroup(EntityID<ConversationKind> c) = 0;
    // Empty unless the group is cached and accessible; never fails.
    virtual QCoro::Task<std::vector<GroupMember>> cachedMembers(EntityID<ConversationKind> c) = 0;
    virtual QCoro::Task<NoteResult<GroupDetail>> group(EntityID<ConversationKind> c) = 0;
    virtual QCoro::Task<NoteResult<std::vector<GroupMember>>> members(EntityID<ConversationKind> c) = 0;
    virtual QCoro::Task<NoteResult<std::vector<GroupRemoval>>> removals(EntityID<ConversationKind> c) = 0;
    virtual QCoro::Task<NoteResult<std::vector<GroupLinkSummary>>> links(EntityID<ConversationKind> c) = 0;
    virtual QCoro::Task<NoteResult<std::vector<Relationship>>> relationships() = 0;
    // The people the user has asked to be friends and who have not answered yet.
    virtual QCoro::Task<NoteResult<std::set<std::string>>> sentRequestIds() = 0;
    // The signed-in user; none when it is not known here. Never fails.
    virtual QCoro::Task<std::optional<std::string>> myUserId() = 0;
    // Brings the conversation list up to date; its failure does not count.
    virtual QCoro::Task<> refreshConversationList() = 0;
    // The cached conversation list, then the list after each change of it.
    virtual ConversationRepository::Watch watchConversations() = 0;

    virtual QCoro::Task<NoteResult<void>> addMember(EntityID<UserKind> u, EntityID<ConversationKind> c) = 0;
    virtual QCoro::Task<NoteResult<void>> rename(EntityID<ConversationKind> c, std::string name) = 0;
    virtual QCoro::Task<NoteResult<void>> removeMember(EntityID<UserKind> u,
                                                       EntityID<ConversationKind> c) = 0;
    virtual QCoro::Task<NoteResult<void>> allowRejoin(EntityID<UserKind> u, EntityID<ConversationKind> c) = 0;
    virtual QCoro::Task<NoteResult<void>> setRole(GroupRole role, EntityID<UserKind> u,
                                                  EntityID<ConversationKind> c) = 0;
    virtual QCoro::Task<NoteResult<void>> transferOwnership(EntityID<UserKind> u,
                                                            EntityID<ConversationKind> c) = 0;
    virtual QCoro::Task<NoteResult<void>> sendFriendRequest(EntityID<UserKind> u) = 0;
    virtual QCoro::Task<NoteResult<GroupLink>> createLink(EntityID<ConversationKind> c) = 0;
    virtual QCoro::Task<NoteResult<void>> revokeLink(std::string invitationId,
                                                     EntityID<ConversationKind> c) = 0;
    virtual QCoro::Task<NoteResult<void>> leave(EntityID<ConversationKind> c) = 0;
};

} // namespace orvi
