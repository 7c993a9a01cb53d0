#pragma once

#include "Orvi/Concurrency/Latch.h"
#include "Orvi/Invites/GroupJoining.h"
#include "Orvi/Invites/InvitationServices.h"

#include <QCoroTask>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace orvi::testing {

// The relationships as the tests name them.
inline constexpr auto friend_ = RelationshipType::friend_;
inline constexpr auto partner = RelationshipType::partner;

// Calls that wait, when the test gates them, until the test opens their latch; and the log of
// what was asked.
class Gates {
  public:
    std::vector<std::string> asked;

    std::shared_ptr<Latch> gated(const std::string& call) { return gates_[call] = std::make_shared<Latch>(); }
    QCoro::Task<> pass(const std::string& call) {
        asked.push_back(call);
        if (const auto found = gates_.find(call); found != gates_.end()) {
            ++waiting_;
            co_await found->second->wait();
            --waiting_;
        }
    }
    long count(const std::string& call) const { return std::ranges::count(asked, call); }
    // Opens every gate: a call left waiting keeps its caller's coroutine, and what that holds, for ever.
    void openAll() {
        for (const auto& [call, gate] : gates_) {
            gate->open();
        }
    }
    // The calls waiting at a gate.
    int waiting() const { return waiting_; }

  private:
    std::map<std::string, std::shared_ptr<Latch>> gates_;
    int waiting_ = 0;
};

inline CreatedInvitation createdLink(RelationshipType type) {
    return {"inv-1", type, "https://orvi.test/invite/tok", 1'700'000'000'000};
}

// Invitations whose answers the test sets.
class FakeInvitations : public InvitationMaking, public InvitationAccepting, public Gates {
  public:
    std::optional<bool> cached;
    std::optional<bool> fresh;
    std::optional<NoteFailure> makeFails;
    bool partnered = false;
    NoteResult<InvitationPreview> previewed = InvitationPreview{};
    NoteResult<AcceptedInvitation> accepted = AcceptedInvitation{};
    std::optional<EntityID<ConversationKind>> found;
    std::vector<RelationshipType> made;

    QCoro::Task<std::optional<bool>> cachedHasPartner() override {
        co_await pass("cached");
        co_return std::optional<bool>(cached);
    }
    QCoro::Task<std::optional<bool>> refreshedHasPartner() override {
        co_await pass("fresh");
        co_return std::optional<bool>(fresh);
    }
    QCoro::Task<NoteResult<CreatedInvitation>> make(RelationshipType type) override {
        made.push_back(type);
        co_await pass("make");
        if (makeFails) {
            co_return std::unexpected(*makeFails);
        }
        co_return createdLink(type);
    }
    QCoro::Task<bool> hasPartner() override {
        co_await pass("hasPartner");
        co_return partnered;
    }
    QCoro::Task<NoteResult<InvitationPreview>> preview(std::string) override {
        co_await pass("preview");
        co_return NoteResult<InvitationPreview>(previewed);
    }
    QCoro::Task<NoteResult<AcceptedInvitation>> accept(std::string) override {
        co_await pass("accept");
        co_return NoteResult<AcceptedInvitation>(accepted);
    }
    QCoro::Task<std::optional<EntityID<ConversationKind>>> conversation(AcceptedInvitation) override {
        co_await pass("conversation");
        co_return std::optional<EntityID<ConversationKind>>(found);
    }
};

// A group invitation whose answers the test sets.
class FakeGroupJoining : public GroupJoining, public Gates {
  public:
    NoteResult<GroupInvitationPreview> previewed = GroupInvitationPreview{};
    NoteResult<EntityID<ConversationKind>> joined = EntityID<ConversationKind>("group-1");
    std::optional<std::filesystem::path> picture;

    QCoro::Task<NoteResult<GroupInvitationPreview>> preview(std::string) override {
        co_await pass("preview");
        co_return NoteResult<GroupInvitationPreview>(previewed);
    }
    QCoro::Task<NoteResult<EntityID<ConversationKind>>> join(std::string) override {
        co_await pass("join");
        co_return NoteResult<EntityID<ConversationKind>>(joined);
    }
    QCoro::Task<std::optional<std::filesystem::path>> avatar(std::string, std::string mediaId) override {
        co_await pass("avatar:" + mediaId);
        co_return std::optional<std::filesystem::path>(picture);
    }
};

} // namespace orvi::testing
