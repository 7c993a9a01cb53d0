#include "Orvi/DesignSystem/OrviMascot.h"
#include "Orvi/Invites/InviteScreen.h"
#include "tests/Orvi/Invites/FakeInvitations.h"
#include "tests/Orvi/Invites/ScreenTesting.h"

#include <QClipboard>
#include <QMimeData>
#include <QTimer>

using namespace orvi;
using namespace orvi::testing;

namespace {

class InviteScreenTest : public ::testing::Test {
  protected:
    std::shared_ptr<FakeInvitations> invitations = std::make_shared<FakeInvitations>();
    int backs = 0;
    std::unique_ptr<InviteScreen> screen;

    void open() {
        screen = std::make_unique<InviteScreen>(InviteModel::make(invitations), [this] { ++backs; });
        screen->resize(390, 844);
        screen->show();
        settle();
    }
    std::optional<OrviMascot> mascot() {
        for (auto* view : screen->findChildren<OrviMascotView*>()) {
            if (view->isVisibleTo(screen.get())) {
                return view->mascot();
            }
        }
        return std::nullopt;
    }
};

TEST_F(InviteScreenTest, CopyAndShareActOnlyOnALinkAndTheCopyStaysCopied) {
    invitations->cached = false;
    const auto making = invitations->gated("make");
    open();
    ASSERT_TRUE(shown(*screen, "invite.choose-friend"));
    press(*screen, "invite.choose-partner");
    EXPECT_EQ(textOf(*screen, "invite.title"), "Invite your partner");
    EXPECT_EQ(mascot(), OrviMascot::love);
    EXPECT_TRUE(shown(*screen, "invite.qr-progress"));
    EXPECT_FALSE(shown(*screen, "invite.share"));
    ASSERT_TRUE(shown(*screen, "invite.copy"));
    EXPECT_FALSE(shown(*screen, "invite.copy")->isEnabled());
    EXPECT_FALSE(shown(*screen, "invite.expiry"));

    making->open();
    settle();
    EXPECT_TRUE(shown(*screen, "invite.qr"));
    EXPECT_TRUE(shown(*screen, "invite.share"));
    EXPECT_TRUE(shown(*screen, "invite.expiry"));
    press(*screen, "invite.copy");
    press(*screen, "invite.copy");
    EXPECT_EQ(textOf(*screen, "invite.copy"), "Copied");
    const QMimeData* copied = QApplication::clipboard()->mimeData();
    ASSERT_TRUE(copied);
    EXPECT_EQ(copied->urls(), QList<QUrl>{QUrl("https://orvi.test/invite/tok")});
    press(*screen, "invite.back");
    EXPECT_EQ(backs, 1);
    // Its arrow stands level with those of the 64-point headers (conversation, contacts, groups).
    QWidget* back = shown(*screen, "invite.back");
    EXPECT_EQ(back->mapTo(screen.get(), back->rect().center()).y(), 31); // pixels 10 to 53
}

TEST_F(InviteScreenTest, SomeoneWithAPartnerGetsAFriendLinkWithoutTheChoice) {
    invitations->cached = true;
    open();
    EXPECT_FALSE(shown(*screen, "invite.choose-friend"));
    EXPECT_EQ(textOf(*screen, "invite.title"), "Invite a friend");
    EXPECT_EQ(mascot(), OrviMascot::hey);
    EXPECT_EQ(invitations->made, std::vector{RelationshipType::friend_});
}

TEST_F(InviteScreenTest, AFailedLinkShowsWhyAndTriesAgain) {
    invitations->cached = true;
    invitations->makeFails = NoteFailure(DomainError::offline());
    open();
    EXPECT_EQ(textOf(*screen, "invite.create-failed"), "The link couldn't be made. You're offline.");
    EXPECT_TRUE(shown(*screen, "invite.qr-link"));
    EXPECT_FALSE(shown(*screen, "invite.copy")->isEnabled());

    invitations->makeFails.reset();
    const auto making = invitations->gated("make");
    press(*screen, "invite.retry");
    EXPECT_TRUE(shown(*screen, "invite.qr-progress"));
    EXPECT_FALSE(shown(*screen, "invite.create-failed"));
    EXPECT_FALSE(shown(*screen, "invite.retry"));
    making->open();
    settle();
    EXPECT_TRUE(shown(*screen, "invite.qr"));
}

// The making goes on in the model after the screen has gone, and nothing touches the screen.
TEST_F(InviteScreenTest, AScreenThatGoesWhileALinkIsMadeLetsTheMakingEndFirst) {
    invitations->cached = false;
    const auto making = invitations->gated("make");
    open();
    press(*screen, "invite.choose-friend");
    // The answer comes while the screen waits in its going.
    QTimer::singleShot(20, [making] { making->open(); });
    screen.reset();
    EXPECT_EQ(invitations->made, std::vector{RelationshipType::friend_});
}

} // namespace
