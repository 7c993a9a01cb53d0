#pragma once

#include "Orvi/Conversations/ConversationMenuWorking.h"
#include "Orvi/Domain/EntityID.h"
#include "Orvi/Store/Preferences.h"

#include <functional>
#include <memory>

namespace orvi {

class Contacts;
class ConversationReading;

// The menu's work in the app: the contacts service, the conversation screens' reads and the
// preferences, whose muted list is kept sorted and whole; every change of it, also one that changes
// nothing, is told to `mutesChanged`, which has the backend's copy uploaded. Main thread.
class ConversationMenuWork : public ConversationMenuWorking {
  public:
    ConversationMenuWork(std::shared_ptr<Contacts> contacts, std::shared_ptr<ConversationReading> reads,
                         Preferences preferences, std::function<void()> mutesChanged);

    QCoro::Task<std::optional<std::string>> me() override;
    QCoro::Task<std::optional<Conversation>> conversation(EntityID<ConversationKind> conversationId) override;
    QCoro::Task<std::optional<std::vector<Relationship>>> cachedRelationships() override;
    QCoro::Task<NoteResult<std::vector<Relationship>>> refreshRelationships() override;
    QCoro::Task<NoteResult<std::optional<PendingRequest>>>
    pendingProposal(EntityID<UserKind> userId) override;
    QCoro::Task<NoteResult<void>> proposePartner(EntityID<UserKind> userId) override;
    QCoro::Task<NoteResult<void>> cancelProposal(std::string requestId) override;
    QCoro::Task<NoteResult<void>> removeFriend(std::string relationshipId) override;
    QCoro::Task<NoteResult<void>> removePartner(std::string relationshipId) override;
    QCoro::Task<NoteResult<void>> leaveGroup(EntityID<ConversationKind> conversationId) override;
    bool isMuted(const EntityID<ConversationKind>& conversationId) const override;
    void setMuted(const EntityID<ConversationKind>& conversationId, bool muted) override;

  private:
    std::shared_ptr<Contacts> contacts_;
    std::shared_ptr<ConversationReading> reads_;
    Preferences preferences_;
    std::function<void()> mutesChanged_;
};

} // namespace orvi
