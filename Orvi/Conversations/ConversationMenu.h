#pragma once

#include "Orvi/Conversations/ConversationMenuRow.h"
#include "Orvi/Domain/Conversation.h"
#include "Orvi/Domain/NoteFailure.h"
#include "Orvi/Domain/Relationship.h"
#include "OrviPlatform/UI/ObservableObject.h"

#include <QCoroTask>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace orvi {

// What the conversation screen sees of one conversation's menu: its state, its rows and the actions
// the rows start. Every action runs one at a time and records its failure in `error` (a
// localisation key) instead of reporting it. `changed` follows every change of what it answers.
// Main thread.
class ConversationMenu : public ObservableObject {
    Q_OBJECT
  public:
    using Action = std::function<QCoro::Task<NoteResult<void>>()>;

    using ObservableObject::ObservableObject;

    virtual const EntityID<ConversationKind>& conversationId() const = 0;
    // The relationship with the conversation's other member, once loaded.
    virtual const std::optional<Relationship>& relationship() const = 0;
    virtual bool muted() const = 0;
    // An action is running.
    virtual bool busy() const = 0;
    virtual const std::optional<std::string>& error() const = 0;
    virtual void clearError() = 0;
    // The friendship ended or the group was left: the screen goes back.
    virtual bool closed() const = 0;
    // A partner proposal was just sent; the screen clears it after a while.
    virtual bool proposalSent() const = 0;
    virtual void clearProposalSent() = 0;

    virtual std::vector<ConversationMenuRow> rows() const = 0;
    // The group's name, or the other member's display name; none before the conversation is loaded.
    virtual std::optional<std::string> title() const = 0;
    // In a direct conversation, the member who is not the user.
    virtual std::optional<ConversationMember> otherMember() const = 0;

    // The muted state and the cached relationship, then `refresh()`.
    virtual QCoro::Task<> load() = 0;
    // The relationships from the server.
    virtual QCoro::Task<> refresh() = 0;
    // Runs `action` unless another runs: false when busy or when it failed.
    virtual QCoro::Task<bool> perform(Action action) = 0;
    virtual QCoro::Task<> proposePartner() = 0;
    virtual QCoro::Task<> withdrawProposal() = 0;
    virtual QCoro::Task<> removeFriend() = 0;
    // Ends a partnership with the member, keeping the friendship; run inside `perform`.
    virtual QCoro::Task<NoteResult<void>> makeFriendOnly(ConversationMember member) = 0;
    virtual QCoro::Task<> leaveGroup() = 0;
    virtual void setMuted(bool muted) = 0;
};

} // namespace orvi
