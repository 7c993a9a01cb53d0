#pragma once

#include "Orvi/Domain/Conversation.h"
#include "Orvi/Domain/NoteFailure.h"
#include "Orvi/Domain/Relationship.h"

#include <QCoroTask>

#include <optional>
#include <string>
#include <vector>

namespace orvi {

// What a conversation's menu reads and changes: the conversation and the user from the cache, the
// relationships and the user's outgoing partner proposals through the contacts service, and the
// muted conversations in the preferences. Failures come back as the contacts service reports them.
// Main thread.
class ConversationMenuWorking {
  public:
    virtual ~ConversationMenuWorking() = default;

    virtual QCoro::Task<std::optional<std::string>> me() = 0;
    virtual QCoro::Task<std::optional<Conversation>>
    conversation(EntityID<ConversationKind> conversationId) = 0;
    // None while the cache knows nothing yet.
    virtual QCoro::Task<std::optional<std::vector<Relationship>>> cachedRelationships() = 0;
    virtual QCoro::Task<NoteResult<std::vector<Relationship>>> refreshRelationships() = 0;
    // The user's proposal to that person that still waits for an answer.
    virtual QCoro::Task<NoteResult<std::optional<PendingRequest>>>
    pendingProposal(EntityID<UserKind> userId) = 0;
    virtual QCoro::Task<NoteResult<void>> proposePartner(EntityID<UserKind> userId) = 0;
    virtual QCoro::Task<NoteResult<void>> cancelProposal(std::string requestId) = 0;
    // Both take the relationship's own id, by which the backend knows it.
    virtual QCoro::Task<NoteResult<void>> removeFriend(std::string relationshipId) = 0;
    virtual QCoro::Task<NoteResult<void>> removePartner(std::string relationshipId) = 0;
    virtual QCoro::Task<NoteResult<void>> leaveGroup(EntityID<ConversationKind> conversationId) = 0;
    virtual bool isMuted(const EntityID<ConversationKind>& conversationId) const = 0;
    virtual void setMuted(const EntityID<ConversationKind>& conversationId, bool muted) = 0;
};

} // namespace orvi
