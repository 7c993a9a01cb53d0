#pragma once

#include "Orvi/Conversations/ConversationMenu.h"
#include "Orvi/Conversations/ConversationMenuWorking.h"
#include "Orvi/Domain/EntityID.h"

#include <memory>

namespace orvi {

// One open conversation's menu over its work: the rows the conversation and the relationship with
// its other member allow, the mute flag, and the actions, four of which run one at a time. A
// failed action leaves its message key in `error` and refreshes, so that the rows show what the
// server now holds. Main thread.
class ConversationMenuModel : public ConversationMenu {
    Q_OBJECT
  public:
    ConversationMenuModel(EntityID<ConversationKind> conversationId,
                          std::shared_ptr<ConversationMenuWorking> work);

    static const char* errorKey(const NoteFailure& failure);

    const EntityID<ConversationKind>& conversationId() const override { return conversationId_; }
    const std::optional<Conversation>& conversation() const { return conversation_; }
    const std::optional<std::string>& me() const { return me_; }
    const std::optional<Relationship>& relationship() const override { return relationship_; }
    bool userHasPartner() const { return userHasPartner_; }
    const std::optional<PendingRequest>& pendingProposal() const { return pendingProposal_; }
    bool muted() const override { return muted_; }
    bool busy() const override { return busy_; }
    const std::optional<std::string>& error() const override { return error_; }
    void clearError() override { assign(error_, std::nullopt); }
    bool closed() const override { return closed_; }
    bool proposalSent() const override { return proposalSent_; }
    void clearProposalSent() override { assign(proposalSent_, false); }

    std::vector<ConversationMenuRow> rows() const override;
    std::optional<std::string> title() const override;
    std::optional<ConversationMember> otherMember() const override;

    QCoro::Task<> load() override;
    QCoro::Task<> refresh() override;
    QCoro::Task<bool> perform(Action action) override;
    QCoro::Task<> proposePartner() override;
    QCoro::Task<> withdrawProposal() override;
    QCoro::Task<> removeFriend() override;
    QCoro::Task<NoteResult<void>> makeFriendOnly(ConversationMember member) override;
    QCoro::Task<> leaveGroup() override;
    void setMuted(bool muted) override;

  private:
    void apply(const std::vector<Relationship>& relationships);
    // The relationship's id with the conversation's other member; none without one.
    std::optional<std::string> relationshipId() const;

    EntityID<ConversationKind> conversationId_;
    std::shared_ptr<ConversationMenuWorking> work_;
    std::optional<Conversation> conversation_;
    std::optional<std::string> me_;
    std::optional<Relationship> relationship_;
    bool userHasPartner_ = false;
    std::optional<PendingRequest> pendingProposal_;
    bool muted_ = false;
    bool busy_ = false;
    std::optional<std::string> error_;
    bool closed_ = false;
    bool proposalSent_ = false;
};

} // namespace orvi
