#include "Orvi/Conversations/ConversationMenuModel.h"
#include "Orvi/Domain/EntityID.h"

#include <gtest/gtest.h>

#include <QCoroTask>
#include <QCoroTimer>

// The menu model over a work object of the test's own, which answers as set and writes down what
// it was asked.
namespace orvi {
namespace {
// Its own names, apart from the other files of the program.
namespace menuModel {

using Row = ConversationMenuRow;

const EntityID<UserKind> myself("0b1e3c6a-5d2f-4e8a-9c71-2f4d6b8e1a03");
const EntityID<UserKind> ada("9a7c5e3b-1d2f-4a6b-8c0e-3f5a7b9d1c2e");
const EntityID<ConversationKind> chat("5f0c1d2e-3a4b-4c5d-8e6f-7a8b9c0d1e2f");

struct ScriptedMenuWork : ConversationMenuWorking {
    std::optional<std::string> user = myself;
    std::optional<Conversation> stored;
    std::optional<std::vector<Relationship>> cached;
    NoteResult<std::vector<Relationship>> server = std::vector<Relationship>{};
    NoteResult<std::optional<PendingRequest>> proposal = std::optional<PendingRequest>{};
    NoteResult<void> outcome;
    bool hold = false;
    bool mutedNow = false;
    std::vector<std::string> calls;

    QCoro::Task<void> held() const {
        while (hold) {
            co_await QCoro::sleepFor(std::chrono::milliseconds(5));
        }
    }
    QCoro::Task<NoteResult<void>> act(std::string call) {
        calls.push_back(std::move(call));
        co_await held();
        co_return NoteResult<void>(outcome); // a copy: co_return moves from a member
    }
    QCoro::Task<std::optional<std::string>> me() override { co_return std::optional<std::string>(user); }
    QCoro::Task<std::optional<Conversation>> conversation(EntityID<ConversationKind>) override {
        co_return std::optional<Conversation>(stored);
    }
    QCoro::Task<std::optional<std::vector<Relationship>>> cachedRelationships() override {
        co_return std::optional<std::vector<Relationship>>(cached);
    }
    QCoro::Task<NoteResult<std::vector<Relationship>>> refreshRelationships() override {
        calls.push_back("refresh");
        co_return NoteResult<std::vector<Relationship>>(server);
    }
    QCoro::Task<NoteResult<std::optional<PendingRequest>>>
    pendingProposal(EntityID<UserKind> userId) override {
        calls.push_back("pending " + userId.rawValue);
        co_return NoteResult<std::optional<PendingRequest>>(proposal);
    }
    QCoro::Task<NoteResult<void>> proposePartner(EntityID<UserKind> userId) override {
        return act("propose " + userId.rawValue);
    }
    QCoro::Task<NoteResult<void>> cancelProposal(std::string id) override { return act("cancel " + id); }
    QCoro::Task<NoteResult<void>> removeFriend(std::string id) override { return act("remove " + id); }
    QCoro::Task<NoteResult<void>> removePartner(std::string id) override { return act("unpartner " + id); }
    QCoro::Task<NoteResult<void>> leaveGroup(EntityID<ConversationKind> id) override {
        return act("leave " + id.rawValue);
    }
    bool isMuted(const EntityID<ConversationKind>&) const override { return mutedNow; }
    void setMuted(const EntityID<ConversationKind>& id, bool muted) override {
        calls.push_back((muted ? "mute " : "unmute ") + id.rawValue);
        mutedNow = muted;
    }
};

Conversation direct(std::vector<EntityID<UserKind>> members) {
    Conversation conversation{.conversationId = chat, .type = ConversationType::direct};
    for (const EntityID<UserKind>& member : members) {
        conversation.members.push_back({member, member == myself ? "Me" : "Ada"});
    }
    return conversation;
}

Conversation group(bool inaccessible = false) {
    Conversation conversation{.conversationId = chat, .type = ConversationType::group};
    conversation.members = {{myself, "Me"}, {ada, "Ada"}};
    conversation.name = "Climbers";
    conversation.inaccessible = inaccessible;
    return conversation;
}

Relationship friendOf(const std::string& peer, RelationshipType type = RelationshipType::friend_,
                      bool peerHasPartner = false) {
    return {"r-" + peer, type, 1, peer, "Ada", peerHasPartner};
}

const PendingRequest sent{"q-1", PendingRequest::Direction::outgoing, PendingRequest::Status::pending, ada,
                          "Ada"};

struct MenuTest : ::testing::Test {
    std::shared_ptr<ScriptedMenuWork> work = std::make_shared<ScriptedMenuWork>();
    ConversationMenuModel model{chat, work};

    void load() { QCoro::waitFor(model.load()); }
};

TEST_F(MenuTest, TheRowsFollowTheConversationTheRelationshipAndTheProposal) {
    const Relationship partnerElsewhere = friendOf("someone", RelationshipType::partner);
    struct Case {
        const char* what;
        std::optional<Conversation> conversation;
        std::vector<Relationship> relationships;
        std::optional<PendingRequest> proposal;
        std::vector<Row> rows;
    };
    const std::vector<Case> cases{
        {"nothing loaded", std::nullopt, {}, std::nullopt, {Row::mute}},
        {"no relationship known", direct({myself, ada}), {}, std::nullopt, {Row::mute}},
        {"a group", group(), {}, std::nullopt, {Row::mute, Row::viewMembers, Row::leaveGroup}},
        {"a group no longer the user's", group(true), {}, std::nullopt, {Row::mute}},
        {"a friend",
         direct({myself, ada}),
         {friendOf(ada)},
         std::nullopt,
         {Row::mute, Row::proposePartner, Row::removeFriend}},
        {"a friend with a proposal waiting",
         direct({myself, ada}),
         {friendOf(ada), partnerElsewhere},
         sent,
         {Row::mute, Row::proposalSent, Row::removeFriend}},
        {"a friend while the user has a partner",
         direct({myself, ada}),
         {friendOf(ada), partnerElsewhere},
         std::nullopt,
         {Row::mute, Row::removeFriend}},
        {"a friend who has a partner",
         direct({myself, ada}),
         {friendOf(ada, RelationshipType::friend_, true)},
         std::nullopt,
         {Row::mute, Row::removeFriend}},
        {"a partner",
         direct({myself, ada}),
         {friendOf(ada, RelationshipType::partner)},
         std::nullopt,
         {Row::mute, Row::removePartner}},
        {"members all the user", direct({myself, myself}), {friendOf(myself)}, std::nullopt, {Row::mute}},
    };
    for (const Case& c : cases) {
        work->stored = c.conversation;
        work->server = c.relationships;
        work->proposal = c.proposal;
        ConversationMenuModel fresh(chat, work);
        QCoro::waitFor(fresh.load());
        EXPECT_EQ(fresh.rows(), c.rows) << c.what;
    }
}

TEST_F(MenuTest, TheCounterpartIsTheFirstOtherMemberOrTheFirstWhenTheUserIsUnknown) {
    work->stored = direct({myself, ada});
    load();
    ASSERT_TRUE(model.otherMember());
    EXPECT_EQ(model.otherMember()->userId, ada);
    EXPECT_EQ(model.title(), "Ada");

    work->user = std::nullopt;
    work->stored = direct({myself, ada});
    ConversationMenuModel unknown(chat, work);
    QCoro::waitFor(unknown.load());
    EXPECT_EQ(unknown.otherMember()->userId, myself);

    work->stored = group();
    ConversationMenuModel named(chat, work);
    QCoro::waitFor(named.load());
    EXPECT_EQ(named.otherMember(), std::nullopt);
    EXPECT_EQ(named.title(), "Climbers");
}

TEST_F(MenuTest, ACachedListShowsAtOnceAndAFailedRefreshKeepsIt) {
    work->stored = direct({myself, ada});
    work->cached = std::vector{friendOf(ada, RelationshipType::partner)};
    work->server = std::unexpected(NoteFailure(DomainError::offline()));
    work->proposal = std::unexpected(NoteFailure(DomainError::offline()));
    load();
    EXPECT_EQ(model.rows(), (std::vector<Row>{Row::mute, Row::removePartner}));
    EXPECT_EQ(model.pendingProposal(), std::nullopt);
}

TEST_F(MenuTest, OneActionRunsAtATimeAndAFailureLeavesItsKeyAndRefreshes) {
    work->stored = direct({myself, ada});
    work->server = std::vector{friendOf(ada)};
    load();
    work->calls.clear();

    work->hold = true;
    QCoro::Task<> first = model.proposePartner();
    EXPECT_TRUE(model.busy());
    QCoro::waitFor(model.removeFriend());
    EXPECT_EQ(work->calls, std::vector<std::string>{"propose " + ada.rawValue}) << "the second is ignored";
    work->outcome = std::unexpected(NoteFailure(DomainError::service(409, "ANYTHING")));
    work->hold = false;
    QCoro::waitFor(std::move(first));
    EXPECT_FALSE(model.busy());
    EXPECT_EQ(model.error(), "conversation_menu_error_changed");
    EXPECT_FALSE(model.proposalSent());
    EXPECT_EQ(work->calls.at(1), "refresh");

    const std::vector<std::pair<NoteFailure, const char*>> keys{
        {DomainError::offline(), "conversation_menu_error_offline"},
        {DomainError::service(409), "conversation_menu_error_changed"},
        {DomainError::service(500, "CONFLICT"), "conversation_menu_error_generic"},
        {DomainError::storage(), "conversation_menu_error_generic"},
        {CancellationError{}, "conversation_menu_error_generic"},
    };
    for (const auto& [failure, key] : keys) {
        EXPECT_STREQ(ConversationMenuModel::errorKey(failure), key);
    }
}

TEST_F(MenuTest, EachActionReachesItsPersonAndEndsAsItShould) {
    work->stored = direct({myself, ada});
    work->server = std::vector{friendOf(ada)};
    load();
    QCoro::waitFor(model.proposePartner());
    EXPECT_TRUE(model.proposalSent());
    EXPECT_FALSE(model.closed());

    work->proposal = sent;
    QCoro::waitFor(model.refresh());
    work->hold = true;
    QCoro::Task<> busy = model.proposePartner();
    QCoro::Task<> withdrawing = model.withdrawProposal();
    EXPECT_TRUE(model.busy());
    EXPECT_EQ(work->calls.back(), "cancel q-1") << "a withdrawal runs even while another action is busy";
    work->hold = false;
    QCoro::waitFor(std::move(withdrawing));
    QCoro::waitFor(std::move(busy));

    QCoro::waitFor(model.removeFriend());
    EXPECT_TRUE(model.closed());
    EXPECT_EQ(work->calls.back(), "remove r-" + ada.rawValue)
        << "the backend knows a relationship by its own id";

    work->server = std::vector{friendOf(ada, RelationshipType::partner)};
    work->proposal = std::optional<PendingRequest>{};
    ConversationMenuModel partnered(chat, work);
    QCoro::waitFor(partnered.load());
    work->server = std::vector{friendOf(ada)};
    const ConversationMember counterpart = *partnered.otherMember();
    EXPECT_TRUE(QCoro::waitFor(partnered.perform([&] { return partnered.makeFriendOnly(counterpart); })));
    EXPECT_EQ(work->calls.back(), "unpartner r-" + ada.rawValue);
    QCoro::waitFor(partnered.refresh());
    EXPECT_FALSE(partnered.closed());
    EXPECT_EQ(partnered.rows(), (std::vector<Row>{Row::mute, Row::proposePartner, Row::removeFriend}))
        << "the two stay friends";

    work->stored = group();
    ConversationMenuModel climbers(chat, work);
    QCoro::waitFor(climbers.load());
    QCoro::waitFor(climbers.leaveGroup());
    EXPECT_EQ(work->calls.back(), "leave " + chat.rawValue);
    EXPECT_TRUE(climbers.closed());
}

TEST_F(MenuTest, WithoutACounterpartNoActionOnAPersonRuns) {
    work->stored = direct({myself, myself});
    work->server = std::vector{friendOf(myself), friendOf(ada)};
    load();
    EXPECT_EQ(model.otherMember(), std::nullopt);
    EXPECT_EQ(model.title(), std::nullopt);
    work->calls.clear();
    QCoro::waitFor(model.proposePartner());
    QCoro::waitFor(model.removeFriend());
    EXPECT_TRUE(QCoro::waitFor(model.perform([&] { return model.makeFriendOnly({ada, "Ada"}); })));
    EXPECT_EQ(work->calls, std::vector<std::string>{}) << "nor is the pending proposal asked for";
    EXPECT_FALSE(model.closed());
}

TEST_F(MenuTest, AFailedWithdrawalLeavesItsKeyAndTheServersState) {
    work->stored = direct({myself, ada});
    work->server = std::vector{friendOf(ada)};
    work->proposal = sent;
    load();
    ASSERT_EQ(model.rows(), (std::vector<Row>{Row::mute, Row::proposalSent, Row::removeFriend}));
    work->outcome = std::unexpected(NoteFailure(DomainError::offline()));
    work->proposal = std::optional<PendingRequest>{};
    QCoro::waitFor(model.withdrawProposal());
    EXPECT_EQ(model.error(), "conversation_menu_error_offline");
    EXPECT_FALSE(model.busy());
    EXPECT_EQ(model.rows(), (std::vector<Row>{Row::mute, Row::proposePartner, Row::removeFriend}))
        << "refreshed after the failure";
}

TEST_F(MenuTest, MutingWritesThroughTheWorkAndShowsAtOnce) {
    work->mutedNow = true;
    load();
    EXPECT_TRUE(model.muted());
    model.setMuted(false);
    EXPECT_FALSE(model.muted());
    EXPECT_EQ(work->calls.back(), "unmute " + chat.rawValue);
}

} // namespace menuModel
} // namespace
} // namespace orvi
