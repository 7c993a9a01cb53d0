#include "Orvi/Groups/GroupModel.h"
#include "tests/Orvi/Groups/FakeGroupWork.h"

#include <QCoroTask>
#include <QTest>
#include <gtest/gtest.h>

namespace orvi::testing {
namespace {

class GroupModelTest : public ::testing::Test {
  protected:
    std::shared_ptr<FakeGroupWork> work = std::make_shared<FakeGroupWork>();
    std::shared_ptr<GroupModel> model = GroupModel::make(EntityID<ConversationKind>(groupId), work);

    void run(QCoro::Task<> task) { QCoro::waitFor(std::move(task)); }
};

TEST_F(GroupModelTest, TheCachedGroupShowsFirstAndOnlyTheNewestRefreshApplies) {
    work->cached = Storage::CachedGroup{crew(GroupRole::admin, "Old"), true};
    work->cachedList = {member(anaId, "Ana", GroupRole::member)};
    const auto first = work->hold("group");
    auto loading = model->load();
    QCoreApplication::processEvents();
    EXPECT_FALSE(model->loading());
    EXPECT_EQ(model->detail()->name, "Old");
    EXPECT_EQ(model->members().size(), 1u);

    // The first refresh is overtaken by a later one: what it read is dropped.
    work->detail = crew(GroupRole::owner, "New");
    run(model->refresh());
    EXPECT_EQ(model->detail()->name, "New");
    work->detail = crew(GroupRole::owner, "Stale");
    first->open();
    run(std::move(loading));
    EXPECT_EQ(model->detail()->name, "New");
}

TEST_F(GroupModelTest, AMembershipChangeInTheListIsShownWithoutReopeningTheScreen) {
    run(model->refresh());
    CancellationToken stop;
    auto following = model->followMembership(stop);
    ASSERT_TRUE(work->conversationLists);
    Conversation group{.conversationId = EntityID<ConversationKind>(groupId),
                       .type = ConversationType::group,
                       .members = {{meId, "Me", GroupRole::owner}},
                       .membershipVersion = 1};
    const auto refreshes = work->count("members");
    // The list as it stood, then one that changed elsewhere: nothing to ask again.
    work->conversationLists->yield({group});
    QCoreApplication::processEvents();
    Conversation other{.conversationId = "another", .type = ConversationType::group, .membershipVersion = 4};
    work->conversationLists->yield({group, other});
    QCoreApplication::processEvents();
    EXPECT_EQ(work->count("members"), refreshes);

    // Ana rejoined: the list says so and the members are asked for again.
    work->memberList = std::vector<GroupMember>{member(meId, "Me", GroupRole::owner),
                                                member(anaId, "Ana", GroupRole::member)};
    group.membershipVersion = 2;
    group.members.push_back({anaId, "Ana", GroupRole::member});
    work->conversationLists->yield({group});
    EXPECT_TRUE(QTest::qWaitFor([&] { return model->members().size() == 2; }, 5000));

    stop.cancel();
    run(std::move(following));
}

TEST_F(GroupModelTest, AStaleRefreshChangesNothingNotEvenLoading) {
    const auto first = work->hold("group");
    auto stale = model->refresh();
    const auto second = work->hold("group");
    auto newer = model->refresh();
    first->open();
    run(std::move(stale));
    EXPECT_TRUE(model->loading());
    EXPECT_FALSE(model->detail());
    second->open();
    run(std::move(newer));
    EXPECT_FALSE(model->loading());
}

TEST_F(GroupModelTest, RefreshOutcomesAndStaleness) {
    work->memberList = std::vector{member(anaId, "Ana", GroupRole::member)};
    work->removalList = std::vector{GroupRemoval{EntityID<UserKind>(benId), "Ben", 0, false}};
    work->linkList = std::vector{GroupLinkSummary{"a", 1, 0, true}, GroupLinkSummary{"b", 1, 2, false}};
    run(model->refresh());
    ASSERT_TRUE(model->detail());
    ASSERT_EQ(model->links().size(), 1u); // an inactive link is never listed
    EXPECT_EQ(model->links()[0].invitationId, "a");
    EXPECT_EQ(work->count("refreshConversationList"), 1);

    // Failed side fetches: the members stay, the removals and links empty.
    work->memberList = std::unexpected(NoteFailure(DomainError::offline()));
    work->removalList = std::unexpected(NoteFailure(DomainError::offline()));
    work->linkList = std::unexpected(NoteFailure(DomainError::offline()));
    run(model->refresh());
    EXPECT_EQ(model->members().size(), 1u);
    EXPECT_TRUE(model->removals().empty());
    EXPECT_TRUE(model->links().empty());

    // Another failure while a group is shown is silent.
    work->detail = std::unexpected(NoteFailure(DomainError::offline()));
    run(model->refresh());
    EXPECT_TRUE(model->detail());
    EXPECT_EQ(model->error(), std::nullopt);

    // Gone: everything empties; the group coming back clears both gone and the message.
    work->detail = std::unexpected(refusal(404));
    run(model->refresh());
    EXPECT_TRUE(model->gone());
    EXPECT_FALSE(model->detail());
    EXPECT_TRUE(model->members().empty());
    EXPECT_EQ(model->error(), "group_error_left");
    work->detail = crew(GroupRole::member);
    work->memberList = std::vector{member(anaId, "Ana", GroupRole::member)};
    run(model->refresh());
    EXPECT_FALSE(model->gone());
    EXPECT_EQ(model->error(), std::nullopt);
}

TEST_F(GroupModelTest, AFailedFirstLoadShowsTheLoadMessageUntilAFetchSucceeds) {
    work->detail = std::unexpected(NoteFailure(DomainError::offline()));
    run(model->load());
    EXPECT_FALSE(model->loading());
    EXPECT_EQ(model->error(), "group_error_load");
    work->detail = crew(GroupRole::member);
    run(model->refresh());
    EXPECT_EQ(model->error(), std::nullopt);
}

TEST_F(GroupModelTest, RenameSendsTheTrimmedNameAndRefusesWhatChangesNothing) {
    run(model->refresh());
    const std::string family =
        "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7"; // 👨‍👩‍👧
    std::string eighty;
    for (int i = 0; i < 80; ++i) {
        eighty += family;
    }
    for (const std::string& ignored : {std::string("Crew"), std::string("  \n "), eighty + "x"}) {
        run(model->rename(ignored));
    }
    EXPECT_EQ(work->count("rename:Crew"), 0);
    EXPECT_EQ(
        std::ranges::count_if(work->asked, [](const auto& call) { return call.starts_with("rename:"); }), 0);
    run(model->rename("  Night owls \n"));
    EXPECT_EQ(work->count("rename:Night owls"), 1);
    run(model->rename(eighty));
    EXPECT_EQ(work->count("rename:" + eighty), 1);
}

TEST_F(GroupModelTest, ChangesRunOneAtATimeAndRefreshAfterwards) {
    run(model->refresh());
    const auto held = work->hold("removeMember:" + anaId.rawValue);
    auto removing = model->removeMember(EntityID<UserKind>(anaId));
    EXPECT_TRUE(model->busy());
    run(model->makeAdmin(EntityID<UserKind>(benId))); // dropped, with no message
    EXPECT_EQ(work->count("setRole:ADMIN:" + benId.rawValue), 0);
    EXPECT_EQ(model->error(), std::nullopt);
    work->fails["removeMember:" + anaId.rawValue] = refusal(403);
    const long refreshes = work->count("group");
    held->open();
    run(std::move(removing));
    EXPECT_FALSE(model->busy());
    EXPECT_EQ(model->error(), "group_error_generic");
    EXPECT_EQ(work->count("group"), refreshes + 1);

    // The next change clears the message before it starts.
    run(model->makeMember(EntityID<UserKind>(benId)));
    EXPECT_EQ(work->count("setRole:MEMBER:" + benId.rawValue), 1);
    EXPECT_EQ(model->error(), std::nullopt);
}

TEST_F(GroupModelTest, LeavingAsTheOwnerIsRefusedWithItsOwnMessage) {
    run(model->refresh());
    work->fails["leave"] = refusal(409);
    run(model->leave());
    EXPECT_FALSE(model->left());
    EXPECT_EQ(model->error(), "group_error_transfer_first");
    work->fails.clear();
    const long refreshes = work->count("group");
    run(model->leave());
    EXPECT_TRUE(model->left());
    EXPECT_EQ(work->count("group"), refreshes); // leaving never refreshes
}

TEST_F(GroupModelTest, AFreshLinkIsKeptAndBusyEndsBeforeTheRefresh) {
    run(model->refresh());
    const auto refreshing = work->hold("group");
    auto creating = model->createLink();
    EXPECT_EQ(model->freshLink(), "https://orvi.test/g/tok");
    EXPECT_FALSE(model->busy());
    refreshing->open();
    run(std::move(creating));
    model->clearFreshLink();
    EXPECT_EQ(model->freshLink(), std::nullopt);
}

TEST_F(GroupModelTest, AddsRunPerPersonWithTheirOwnMessages) {
    const struct {
        NoteFailure failure;
        const char* key;
    } cases[] = {
        {refusal(409, "GROUP_FULL"), "group_add_full"},
        {refusal(409, "REMOVED_FROM_GROUP"), "group_add_removed"},
        {DomainError::offline(), "group_add_offline"},
        {refusal(500, "OTHER"), "group_add_failed"},
        {DomainError::malformed(), "group_add_failed"},
        {CancellationError{}, "group_add_failed"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GroupModel::addMemberErrorKey(c.failure), c.key);
    }

    run(model->refresh());
    work->fails["addMember:" + anaId.rawValue] = refusal(409, "REMOVED_FROM_GROUP");
    run(model->addMember(EntityID<UserKind>(anaId)));
    EXPECT_EQ(model->addErrors().at(anaId), "group_add_removed");
    EXPECT_FALSE(model->addErrors().contains(benId));
    EXPECT_EQ(model->error(), std::nullopt);

    // A retry clears the message at once; a second tap while it is on its way is dropped.
    work->fails.clear();
    const auto held = work->hold("addMember:" + anaId.rawValue);
    auto adding = model->addMember(EntityID<UserKind>(anaId));
    EXPECT_FALSE(model->addErrors().contains(anaId));
    EXPECT_TRUE(model->adding().contains(anaId));
    run(model->addMember(EntityID<UserKind>(anaId)));
    EXPECT_EQ(work->count("addMember:" + anaId.rawValue), 2);
    held->open();
    run(std::move(adding));
    EXPECT_TRUE(model->added().contains(anaId));
    EXPECT_FALSE(model->adding().contains(anaId));
}

TEST_F(GroupModelTest, OptionsFollowBothRoles) {
    using enum MemberOption;
    using Options = std::vector<MemberOption>;
    EXPECT_EQ(model->options(EntityID<UserKind>(anaId), GroupRole::member),
              Options{addFriend}); // before the detail
    const struct {
        GroupRole mine;
        GroupRole theirs;
        Options offered;
    } cases[] = {
        {GroupRole::owner, GroupRole::admin, {makeMember, transferOwnership, addFriend, remove}},
        {GroupRole::owner, GroupRole::member, {makeAdmin, transferOwnership, addFriend, remove}},
        {GroupRole::admin, GroupRole::member, {addFriend, remove}},
        {GroupRole::admin, GroupRole::admin, {addFriend}},
        {GroupRole::admin, GroupRole::owner, {addFriend}},
        {GroupRole::member, GroupRole::admin, {addFriend}},
    };
    for (const auto& c : cases) {
        work->detail = crew(c.mine);
        run(model->refresh());
        EXPECT_EQ(model->options(EntityID<UserKind>(anaId), c.theirs), c.offered)
            << rawValue(c.mine) << " over " << rawValue(c.theirs);
    }
    EXPECT_TRUE(model->options(EntityID<UserKind>(meId), GroupRole::member).empty());
    // A contact or a person already asked gets no friend request.
    work->contacts = std::vector{friendNamed(anaId, "Ana")};
    work->requested = std::set{benId.rawValue};
    run(model->refresh());
    EXPECT_EQ(model->options(EntityID<UserKind>(anaId), GroupRole::admin), Options{});
    EXPECT_EQ(model->options(EntityID<UserKind>(benId), GroupRole::member), Options{});
    EXPECT_EQ(memberOptionFromRaw("transferOwnership"), transferOwnership);
    EXPECT_EQ(memberOptionFromRaw("owner"), std::nullopt);
}

TEST_F(GroupModelTest, MembersAndContactsAreOrdered) {
    work->memberList =
        std::vector{member(anaId, "ana", GroupRole::member), member(benId, "Zed", GroupRole::admin),
                    member(caraId, "Bea", GroupRole::member), member(meId, "Me", GroupRole::member),
                    member("o", "Yann", GroupRole::owner)};
    work->contacts =
        std::vector{friendNamed(caraId, "bea"), friendNamed("x", "Xavier"), friendNamed("y", "amy")};
    run(model->refresh());
    std::vector<std::string> order;
    for (const auto& each : model->orderedMembers()) {
        order.push_back(each.userId);
    }
    EXPECT_EQ(order, (std::vector<std::string>{meId, "o", benId, anaId, caraId}));
    std::vector<std::string> addable;
    for (const auto& each : model->addableContacts()) {
        addable.push_back(each.peerUserId);
    }
    EXPECT_EQ(addable, (std::vector<std::string>{"y", "x"}));
}

} // namespace
} // namespace orvi::testing
