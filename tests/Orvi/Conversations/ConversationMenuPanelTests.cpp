#include "Orvi/Conversations/ConversationMenuPanel.h"
#include "OrviPlatform/Resources/Localization.h"
#include "OrviPlatform/UI/Accessibility.h"
#include "OrviPlatform/UI/Animation.h"
#include "OrviPlatform/UI/UIEnvironment.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QPointer>
#include <QTest>

// The menu panel offscreen over a phone-sized host, driven by its identifiers.
namespace orvi {
namespace {
namespace menuPanel {

using Row = ConversationMenuRow;

class ConversationMenuPanelTest : public ::testing::Test {
  protected:
    ~ConversationMenuPanelTest() override { UIEnvironment::shared().reset(); }

    ConversationMenuPanel* open(std::vector<Row> rows, bool muted = false) {
        host.resize(390, 844);
        host.setAttribute(Qt::WA_DontShowOnScreen);
        host.show();
        panel = new ConversationMenuPanel(
            &host, std::move(rows), muted,
            {.setMuted = [this](bool on) { calls.push_back(on ? "mute" : "unmute"); },
             .choose = [this](Row row) { calls.push_back("choose " + std::string(rawValue(row))); },
             .dismiss = [this] { calls.push_back("dismiss"); }});
        return panel;
    }
    QWidget* find(const char* identifier) const { return host.findChild<QWidget*>(identifier); }
    void tap(const char* identifier, QPoint at = {}) {
        QWidget* widget = find(identifier);
        ASSERT_NE(widget, nullptr) << identifier;
        QTest::mouseClick(widget, Qt::LeftButton, {}, at.isNull() ? widget->rect().center() : at);
    }
    bool atRest() const {
        return QTest::qWaitFor([&] { return !panel || !panel->graphicsEffect(); }, 2000);
    }
    std::vector<int> dividerPositions() const {
        std::vector<int> positions;
        for (QWidget* divider : panel->card()->findChildren<QWidget*>("conversation.menu.divider")) {
            positions.push_back(divider->y());
        }
        return positions;
    }

    QWidget host;
    QPointer<ConversationMenuPanel> panel;
    std::vector<std::string> calls;
};

TEST_F(ConversationMenuPanelTest, ADividerStandsAboveEachDestructiveRowButTheFirst) {
    struct Case {
        std::vector<Row> rows;
        const char* above; // the row under the one divider, or none
    };
    const std::vector<Case> cases{
        {{Row::mute, Row::proposePartner, Row::removeFriend}, "conversation.menu.remove-friend"},
        {{Row::mute, Row::viewMembers, Row::leaveGroup}, "conversation.menu.leave"},
        {{Row::mute, Row::removePartner}, "conversation.menu.remove-partner"},
        {{Row::mute, Row::proposalSent, Row::removeFriend}, "conversation.menu.remove-friend"},
        {{Row::leaveGroup}, nullptr},
        {{Row::mute}, nullptr},
    };
    for (const Case& each : cases) {
        open(each.rows);
        const std::vector<int> dividers = dividerPositions();
        if (each.above) {
            ASSERT_EQ(dividers.size(), 1u) << each.above;
            EXPECT_EQ(dividers.front() + 1, find(each.above)->y()) << each.above;
        } else {
            EXPECT_TRUE(dividers.empty());
        }
        delete panel;
    }
}

TEST_F(ConversationMenuPanelTest, TheCardSitsInTheTopTrailingCornerAndWithoutRowsIsTwelvePointsTall) {
    open({Row::mute, Row::viewMembers, Row::leaveGroup});
    ASSERT_TRUE(atRest());
    EXPECT_EQ(panel->geometry(), host.rect()) << "the scrim covers the host";
    EXPECT_EQ(panel->card()->geometry(), QRect(390 - 12 - 280, 60, 280, 6 + 56 + 56 + 1 + 56 + 6));
    EXPECT_EQ(find("conversation.menu.scrim")->geometry(), host.rect());
    EXPECT_EQ(find("conversation.menu.panel"), panel->card());
    EXPECT_TRUE(panel->card()->isVisible() && find("conversation.menu.leave")->isVisible());
    EXPECT_EQ(panel->card()->accessibleName(), localized("conversation_menu_title"));
    delete panel;

    open({});
    EXPECT_EQ(panel->card()->size(), QSize(280, 12));
}

TEST_F(ConversationMenuPanelTest, TheMuteRowAsksForTheOppositeAndSpeaksAsASwitch) {
    for (const bool muted : {false, true}) {
        calls.clear();
        open({Row::mute, Row::removePartner}, muted);
        QWidget* row = find("conversation.menu.mute");
        EXPECT_EQ(row->accessibleName(), localized("conversation_menu_mute"));
        EXPECT_EQ(accessibility::value(row), localized(muted ? "common_on" : "common_off"));
        tap("conversation.menu.mute", QPoint(30, 20));
        EXPECT_EQ(calls, std::vector<std::string>{muted ? "unmute" : "mute"})
            << "the whole row is the button";
        EXPECT_TRUE(panel) << "the menu stays while the presenter keeps it";
        EXPECT_EQ(static_cast<QAbstractButton*>(row)->isChecked(), muted) << "the presenter sets the state";
        QAccessibleInterface* element = QAccessible::queryAccessibleInterface(row);
        ASSERT_NE(element, nullptr);
        EXPECT_EQ(element->text(QAccessible::Name), localized("conversation_menu_mute"));
        EXPECT_TRUE(element->state().checkable);
        EXPECT_EQ(bool(element->state().checked), muted);
        delete panel;
    }
}

TEST_F(ConversationMenuPanelTest, EveryOtherRowIsChosen) {
    open({Row::proposePartner, Row::proposalSent, Row::viewMembers, Row::removeFriend, Row::removePartner,
          Row::leaveGroup});
    for (const char* identifier :
         {"conversation.menu.propose", "conversation.menu.proposal-sent", "conversation.menu.members",
          "conversation.menu.remove-friend", "conversation.menu.remove-partner", "conversation.menu.leave"}) {
        tap(identifier);
    }
    EXPECT_EQ(calls,
              (std::vector<std::string>{"choose proposePartner", "choose proposalSent", "choose viewMembers",
                                        "choose removeFriend", "choose removePartner", "choose leaveGroup"}));
    // No label of their own: each is read by its title.
    for (const auto& [identifier, key] :
         {std::pair{"conversation.menu.propose", "conversation_menu_propose"},
          {"conversation.menu.proposal-sent", "conversation_menu_proposal_sent"},
          {"conversation.menu.members", "conversation_menu_view_members"},
          {"conversation.menu.remove-friend", "conversation_menu_remove_friend"},
          {"conversation.menu.remove-partner", "conversation_menu_remove_partner"},
          {"conversation.menu.leave", "conversation_menu_leave_group"}}) {
        QWidget* row = find(identifier);
        EXPECT_EQ(row->accessibleName(), "") << identifier;
        QAccessibleInterface* element = QAccessible::queryAccessibleInterface(row);
        ASSERT_NE(element, nullptr) << identifier;
        EXPECT_EQ(element->text(QAccessible::Name), localized(key)) << identifier;
        EXPECT_FALSE(element->state().checkable) << identifier;
    }
}

TEST_F(ConversationMenuPanelTest, TheScrimTheEscapeGestureAndEscapeEachDismissOnce) {
    open({Row::mute});
    tap("conversation.menu.scrim", QPoint(20, 400));
    EXPECT_EQ(calls, std::vector<std::string>{"dismiss"});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(panel) << "the panel goes with its dismissal";

    calls.clear();
    open({Row::mute});
    EXPECT_TRUE(accessibility::perform(panel, accessibility::escapeAction));
    accessibility::perform(panel, accessibility::escapeAction); // before the panel is gone
    EXPECT_EQ(calls, std::vector<std::string>{"dismiss"});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    calls.clear();
    open({Row::mute});
    QTest::keyClick(panel, Qt::Key_Escape);
    EXPECT_EQ(calls, std::vector<std::string>{"dismiss"});
}

TEST_F(ConversationMenuPanelTest, TheCardMovesInFromTheTrailingEdgeUnlessMotionIsReduced) {
    const int place = 390 - 12 - 280;
    open({Row::mute});
    EXPECT_GT(panel->card()->x(), place);
    EXPECT_NE(panel->graphicsEffect(), nullptr) << "fading in";
    ASSERT_TRUE(atRest());
    EXPECT_EQ(panel->card()->x(), place);
    delete panel;

    UIEnvironment::shared().setReduceMotion(true);
    open({Row::mute});
    EXPECT_EQ(panel->card()->x(), place) << "only a fade";
    EXPECT_NE(panel->graphicsEffect(), nullptr);
    ASSERT_TRUE(atRest());
    delete panel;

    withoutAnimation([&] { open({Row::mute}); });
    EXPECT_EQ(panel->graphicsEffect(), nullptr) << "at once";
    withoutAnimation([&] { panel->dismiss(); });
    EXPECT_EQ(find("conversation.menu.leaving"), nullptr) << "and gone at once";
}

TEST_F(ConversationMenuPanelTest, ADismissedPanelGoesAtOnceAndItsPictureFadesOutInItsPlace) {
    for (const bool reduced : {false, true}) {
        UIEnvironment::shared().setReduceMotion(reduced);
        open({Row::mute, Row::removeFriend});
        ASSERT_TRUE(atRest());
        tap("conversation.menu.scrim", QPoint(20, 400));
        QWidget* leaving = find("conversation.menu.leaving");
        ASSERT_NE(leaving, nullptr);
        EXPECT_TRUE(leaving->isVisible());
        EXPECT_TRUE(leaving->testAttribute(Qt::WA_TransparentForMouseEvents))
            << "the host takes touches again";
        EXPECT_TRUE(QTest::qWaitFor([&] { return find("conversation.menu.leaving") == nullptr; }, 2000));
    }
}

} // namespace menuPanel
} // namespace
} // namespace orvi
