#include "Orvi/Tools/IdeaAudience.h"
#include "Orvi/Tools/IdeaButton.h"
#include "OrviPlatform/Resources/Localization.h"
#include "OrviPlatform/UI/Animation.h"
#include "OrviPlatform/UI/UIEnvironment.h"

#include <QTest>

#include <gtest/gtest.h>

namespace orvi {

namespace {

struct IdeaButtonTest : ::testing::Test {
    ManualAnimationClock clock;
    void SetUp() override { AnimationClock::install(&clock); }
    void TearDown() override {
        AnimationClock::install(nullptr);
        UIEnvironment::shared().setReduceMotion(false);
    }
};

Conversation conversation(ConversationType type, std::vector<std::string> members) {
    Conversation made;
    made.type = type;
    for (auto& member : members) {
        made.members.push_back({.userId = EntityID<UserKind>(std::move(member))});
    }
    return made;
}

} // namespace

TEST_F(IdeaButtonTest, StartsOnTheLastIdeaOrTheInvitationWithoutARun) {
    IdeaButton empty({}, {});
    EXPECT_FALSE(empty.shown());
    EXPECT_EQ(empty.face(), 5);
    EXPECT_EQ(empty.accessibleName(), localized("canvas_need_inspiration"));
    EXPECT_EQ(empty.objectName(), "canvas.idea");
    IdeaButton ready({"a cat", "a <b>dog</b>"}, {});
    EXPECT_EQ(ready.shown(), "a <b>dog</b>");
    EXPECT_EQ(ready.face(), 5);
    EXPECT_EQ(clock.pending(), 0);
}

TEST_F(IdeaButtonTest, EachStepSlidesTheNextIdeaInUnlessMotionIsReduced) {
    IdeaButton button({"start"}, {});
    button.setReel({"a", "b"});
    EXPECT_EQ(button.slid(), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return button.slid() == 1; }, 1000));
    UIEnvironment::shared().setReduceMotion(true);
    button.setReel({"c", "d"});
    EXPECT_EQ(button.shown(), "d");
    EXPECT_EQ(button.slid(), 1);
}

TEST_F(IdeaButtonTest, AReelSlowsDownToItsLastIdeaAndANewerReelStopsIt) {
    int rolls = 0;
    IdeaButton button({"start"}, [&] { ++rolls; });
    button.show();
    QTest::mouseClick(&button, Qt::LeftButton, {}, button.rect().center());
    EXPECT_EQ(rolls, 1);
    EXPECT_EQ(button.turns(), 1);

    button.setReel({"a", "b", "c", "d", "e"});
    EXPECT_EQ(button.shown(), "a");
    const int64_t first = button.face();
    EXPECT_NE(first, 5);
    clock.advance(69);
    EXPECT_EQ(button.shown(), "a");
    clock.advance(1);
    EXPECT_EQ(button.shown(), "b");
    EXPECT_NE(button.face(), first);
    // A second roll mid-run: the first stops; the second starts from what shows.
    button.setReel({"x", "y"});
    EXPECT_EQ(button.shown(), "x");
    clock.advance(1000);
    EXPECT_EQ(button.shown(), "y");
    EXPECT_EQ(clock.pending(), 0);
    // Landing where it stands already runs nothing.
    const int64_t face = button.face();
    button.setReel({"z", "y"});
    EXPECT_EQ(button.shown(), "y");
    EXPECT_EQ(button.face(), face);
    EXPECT_EQ(IdeaButton::pauseAfter(0) + IdeaButton::pauseAfter(1) + IdeaButton::pauseAfter(2) +
                  IdeaButton::pauseAfter(3) + IdeaButton::pauseAfter(7),
              70 + 85 + 105 + 135 + 135);
}

TEST_F(IdeaButtonTest, UnderReduceMotionTheIdeaLandsAtOnceAndTheDieStaysStill) {
    UIEnvironment::shared().setReduceMotion(true);
    IdeaButton button({}, {});
    button.show();
    QTest::mouseClick(&button, Qt::LeftButton, {}, button.rect().center());
    EXPECT_EQ(button.turns(), 0);
    button.setReel({"a", "b", "c"});
    EXPECT_EQ(button.shown(), "c");
    EXPECT_NE(button.face(), 5);
    EXPECT_EQ(clock.pending(), 0);
}

TEST(IdeaAudience, GroupsPartnersAndFriends) {
    const std::vector<Relationship> partner{{.type = RelationshipType::friend_, .peerUserId = "p"},
                                            {.type = RelationshipType::partner, .peerUserId = "p"}};
    EXPECT_EQ(ideaAudience(conversation(ConversationType::group, {"me", "p"}), std::nullopt, "me", partner),
              IdeaAudience::group);
    EXPECT_EQ(ideaAudience(conversation(ConversationType::direct, {"me", "p"}), std::nullopt, "me", partner),
              IdeaAudience::partner);
    EXPECT_EQ(
        ideaAudience(conversation(ConversationType::direct, {"me", "p"}), std::nullopt, "me", std::nullopt),
        IdeaAudience::friend_);
    EXPECT_EQ(ideaAudience(std::nullopt, std::nullopt, "me", partner), IdeaAudience::friend_);
    EXPECT_EQ(ideaAudience(std::nullopt, "p", "me", partner), IdeaAudience::partner);
    EXPECT_EQ(ideaAudience(conversation(ConversationType::direct, {"me"}), std::nullopt, "me", partner),
              IdeaAudience::friend_);
}

} // namespace orvi
