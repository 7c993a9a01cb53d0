#pragma once

#include "Orvi/Conversations/ConversationMenu.h"

#include <string>
#include <vector>

namespace orvi {

// A conversation menu whose state the test sets and whose actions are written down; removing the
// friend or leaving closes it, a proposal marks itself sent, and a failing action leaves its key.
class ScriptedMenu : public ConversationMenu {
  public:
    EntityID<ConversationKind> id = "c";
    std::optional<Relationship> relation;
    bool isMuted = false;
    std::optional<std::string> failure;
    bool isClosed = false;
    bool sent = false;
    std::vector<ConversationMenuRow> shownRows{ConversationMenuRow::mute, ConversationMenuRow::viewMembers,
                                               ConversationMenuRow::removeFriend};
    std::optional<std::string> name;
    std::optional<ConversationMember> other;
    // The next action fails with this key.
    std::optional<std::string> fails;
    std::vector<std::string> calls;

    void notify() { notifyChanged(); }

    const EntityID<ConversationKind>& conversationId() const override { return id; }
    const std::optional<Relationship>& relationship() const override { return relation; }
    bool muted() const override { return isMuted; }
    bool busy() const override { return false; }
    const std::optional<std::string>& error() const override { return failure; }
    void clearError() override {
        calls.push_back("clearError");
        failure.reset();
        notify();
    }
    bool closed() const override { return isClosed; }
    bool proposalSent() const override { return sent; }
    void clearProposalSent() override {
        calls.push_back("clearProposalSent");
        sent = false;
        notify();
    }
    std::vector<ConversationMenuRow> rows() const override { return shownRows; }
    std::optional<std::string> title() const override { return name; }
    std::optional<ConversationMember> otherMember() const override { return other; }

    QCoro::Task<> load() override {
        calls.push_back("load");
        co_return;
    }
    QCoro::Task<> refresh() override {
        calls.push_back("refresh");
        co_return;
    }
    QCoro::Task<bool> perform(Action action) override {
        calls.push_back("perform");
        const NoteResult<void> done = co_await action();
        co_return done.has_value();
    }
    QCoro::Task<> proposePartner() override {
        calls.push_back("proposePartner");
        act([this] { sent = true; });
        co_return;
    }
    QCoro::Task<> withdrawProposal() override {
        calls.push_back("withdrawProposal");
        co_return;
    }
    QCoro::Task<> removeFriend() override {
        calls.push_back("removeFriend");
        act([this] { isClosed = true; });
        co_return;
    }
    QCoro::Task<NoteResult<void>> makeFriendOnly(ConversationMember member) override {
        calls.push_back("makeFriendOnly " + member.userId.rawValue);
        co_return NoteResult<void>{};
    }
    QCoro::Task<> leaveGroup() override {
        calls.push_back("leaveGroup");
        act([this] { isClosed = true; });
        co_return;
    }
    void setMuted(bool muted) override {
        calls.push_back(muted ? "mute" : "unmute");
        isMuted = muted;
        notify();
    }

  private:
    template <class Success> void act(Success success) {
        if (fails) {
            failure = std::exchange(fails, std::nullopt);
        } else {
            success();
        }
        notify();
    }
};

} // namespace orvi
