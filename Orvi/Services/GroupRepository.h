#pragma once

#include "Orvi/Domain/Group.h"
#include "Orvi/Domain/NoteFailure.h"
#include "Orvi/Services/ConversationRepository.h"
#include "Orvi/Services/ReadContext.h"

#include <QCoroTask>

#include <optional>
#include <string>
#include <vector>

namespace orvi {

// A group's detail, members, removed members and invitation links; leaving a group; previewing
// and accepting a group invitation. The detail and the members are written through to the local
// store; a group the server no longer lets the user see is marked gone there. Copies are
// interchangeable; the conversation repository outlives them.
class GroupRepository {
  public:
    struct Cached {
        std::optional<GroupDetail> detail;
        std::vector<GroupMember> members;
    };

    GroupRepository(ReadContext context, ConversationRepository& conversations)
        : context_(std::move(context)), conversations_(&conversations) {}

    ConversationRepository& conversations() const { return *conversations_; }

    QCoro::Task<NoteResult<GroupDetail>> detail(EntityID<ConversationKind> conversationId) const;
    // No detail when the group is not cached or no longer accessible; never fails.
    QCoro::Task<Cached> cached(EntityID<ConversationKind> conversationId) const;
    QCoro::Task<NoteResult<std::vector<GroupMember>>>
    members(EntityID<ConversationKind> conversationId) const;
    QCoro::Task<NoteResult<std::vector<GroupRemoval>>>
    removals(EntityID<ConversationKind> conversationId) const;
    QCoro::Task<NoteResult<std::vector<GroupLinkSummary>>>
    links(EntityID<ConversationKind> conversationId) const;
    // A link the server no longer knows counts as revoked.
    QCoro::Task<NoteResult<void>> revokeLink(EntityID<ConversationKind> conversationId,
                                             std::string invitationId) const;
    QCoro::Task<NoteResult<void>> leave(EntityID<ConversationKind> conversationId) const;
    QCoro::Task<NoteResult<GroupInvitationPreview>> previewInvitation(std::string token) const;
    // The joined conversation's id; the conversation list is refreshed before it is given.
    QCoro::Task<NoteResult<std::string>> acceptInvitation(std::string token) const;

    const ReadContext& context() const { return context_; }

  private:
    ReadContext context_;
    ConversationRepository* conversations_;
};

} // namespace orvi
