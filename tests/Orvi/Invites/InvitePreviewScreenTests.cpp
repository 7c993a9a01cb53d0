#include "Orvi/DesignSystem/PartnerCelebrationView.h"
#include "Orvi/Invites/InvitePreviewScreen.h"
#include "OrviPlatform/UI/UIEnvironment.h"
#include "tests/Orvi/Invites/FakeInvitations.h"
#include "tests/Orvi/Invites/ScreenTesting.h"

#include <QAccessible>

using namespace orvi;
using namespace orvi::testing;

namespace {

const std::string anaId = "0b9f6c1e-3c1a-4f6e-9a51-5d2f1c0e7a11";

InvitationPreview fromAna(RelationshipType offered, std::optional<RelationshipType> existing = std::nullopt,
                          bool own = false) {
    return {.invitationId = "i",
            .relationshipType = offered,
            .inviterUserId = anaId,
            .inviterDisplayName = "Ana",
            .isSelfInvite = own,
            .existingRelationshipType = existing};
}

class InvitePreviewScreenTest : public ::testing::Test {
  protected:
    std::shared_ptr<FakeInvitations> invitations = std::make_shared<FakeInvitations>();
    std::unique_ptr<InvitePreviewModel> model = InvitePreviewModel::make("tok", invitations);
    int dones = 0;
    std::vector<std::string> drawn;
    std::vector<EntityID<ConversationKind>> opened;
    std::unique_ptr<InvitePreviewScreen> screen;

    void open() {
        screen = std::make_unique<InvitePreviewScreen>(
            std::move(model),
            InvitePreviewScreen::Actions{.done = [this] { ++dones; },
                                         .drawWith = [this](std::string id) { drawn.push_back(id); },
                                         .openConversation = [this](auto id) { opened.push_back(id); }});
        screen->resize(390, 844);
        screen->show();
        settle();
    }
};

TEST_F(InvitePreviewScreenTest, AFailedLoadNamesTheProblemAndOnlyOfflineOffersARetry) {
    const struct {
        DomainError error;
        QString title;
        bool retry;
    } cases[] = {
        {DomainError::service(404), "This invitation no longer exists", false},
        {DomainError::service(400), "This invitation no longer exists", false},
        {DomainError::service(410), "This invitation has expired", false},
        {DomainError::service(500), "Something went wrong", false},
        {DomainError::storage(), "Something went wrong", false},
        {DomainError::malformed(), "Something went wrong", false},
        {DomainError::offline(), "You're offline", true},
    };
    for (const auto& c : cases) {
        invitations->previewed = noteFailed(c.error);
        model = InvitePreviewModel::make("tok", invitations);
        open();
        EXPECT_EQ(textOf(*screen, "invite.problem"), c.title);
        EXPECT_EQ(shown(*screen, "invite.retry") != nullptr, c.retry) << c.title.toStdString();
        EXPECT_TRUE(buttonTexts(*screen).contains("Back"));
    }
    const auto previewing = invitations->gated("preview");
    invitations->previewed = fromAna(friend_);
    press(*screen, "invite.retry");
    EXPECT_TRUE(shown(*screen, "invite.checking"));
    previewing->open();
    settle();
    EXPECT_EQ(textOf(*screen, "invite.title"), "Add Ana?");
}

TEST_F(InvitePreviewScreenTest, EachStandingShowsItsOwnTextsAndButtons) {
    const struct {
        InvitationPreview preview;
        bool hasPartner;
        QString title;
        QStringList bodies; // in order, among the texts on screen
        QStringList buttons;
    } cases[] = {
        {fromAna(partner, friend_),
         false,
         "Become partners with Ana?",
         {"Partners share one special conversation.", "You're friends already; this makes you partners."},
         {"Become partners", "Cancel"}},
        {fromAna(partner),
         true,
         "Add Ana?",
         {"You already have a partner, so you and Ana will be friends."},
         {"Add friend", "Cancel"}},
        {fromAna(friend_),
         false,
         "Add Ana?",
         {"You'll be able to draw notes for each other."},
         {"Add friend", "Cancel"}},
        {fromAna(partner, friend_),
         true,
         "You and Ana are already connected",
         {"You already have a partner."},
         {"Draw something", "Back"}},
        {fromAna(friend_, friend_),
         false,
         "You and Ana are already connected",
         {},
         {"Draw something", "Back"}},
        {fromAna(partner, partner, true),
         false,
         "This is your own invitation",
         {"Send it to someone else to connect."},
         {"Back"}},
    };
    for (const auto& c : cases) {
        invitations->previewed = c.preview;
        invitations->partnered = c.hasPartner;
        model = InvitePreviewModel::make("tok", invitations);
        open();
        const std::string name = c.title.toStdString();
        EXPECT_EQ(textOf(*screen, "invite.title"), c.title) << name;
        QStringList texts;
        for (auto* label : screen->findChildren<QLabel*>()) {
            if (label->isVisibleTo(screen.get()) && c.bodies.contains(label->text())) {
                texts << label->text();
            }
        }
        EXPECT_EQ(texts, c.bodies) << name;
        EXPECT_EQ(buttonTexts(*screen), c.buttons) << name;
    }
    press(*screen, "invite.back");
    EXPECT_EQ(dones, 1);
}

TEST_F(InvitePreviewScreenTest, AFailedAcceptanceKeepsTheOfferWithItsReason) {
    invitations->previewed = fromAna(friend_);
    invitations->accepted = noteFailed(DomainError::service(410));
    open();
    const auto accepting = invitations->gated("accept");
    press(*screen, "invite.accept");
    EXPECT_EQ(textOf(*screen, "invite.accept"), "Adding…");
    EXPECT_FALSE(shown(*screen, "invite.cancel")->isEnabled());
    accepting->open();
    settle();
    EXPECT_EQ(textOf(*screen, "invite.error"), "This invitation has expired.");
    EXPECT_FALSE(shown(*screen, "invite.problem"));
    EXPECT_EQ(textOf(*screen, "invite.accept"), "Add friend");
}

TEST_F(InvitePreviewScreenTest, AnAcceptanceShowsTheConnectionAndADowngradeSaysWhy) {
    const struct {
        AcceptedInvitation accepted;
        QString body;
        std::optional<QString> notice;
        bool draw;
    } cases[] = {
        {{.requestedType = partner,
          .effectiveType = friend_,
          .downgraded = true,
          .downgradeReason = "Ana has a partner.",
          .peerUserId = anaId,
          .peerDisplayName = "Ana"},
         "Ana is now your friend.",
         "You're friends, not partners, Ana has a partner.",
         true},
        {{.requestedType = partner,
          .effectiveType = friend_,
          .downgraded = true,
          .peerUserId = anaId,
          .peerDisplayName = "Ana"},
         "Ana is now your friend.",
         "You're friends, not partners, One of you already has a partner.",
         true},
        {{.effectiveType = friend_,
          .peerUserId = "0B9F6C1E-3C1A-4F6E-9A51-5D2F1C0E7A11",
          .peerDisplayName = "Ana"},
         "Ana is now your friend.",
         std::nullopt,
         false},
    };
    for (const auto& c : cases) {
        invitations->previewed = fromAna(partner);
        invitations->accepted = c.accepted;
        model = InvitePreviewModel::make("tok", invitations);
        open();
        press(*screen, "invite.accept");
        EXPECT_EQ(textOf(*screen, "invite.title"), "You're connected!");
        bool bodyShown = false;
        for (auto* label : screen->findChildren<QLabel*>()) {
            bodyShown |= label->isVisibleTo(screen.get()) && label->text() == c.body;
        }
        EXPECT_TRUE(bodyShown);
        auto* notice = shown(*screen, "invite.downgraded");
        EXPECT_EQ(notice
                      ? std::optional(QAccessible::queryAccessibleInterface(notice)->text(QAccessible::Name))
                      : std::nullopt,
                  c.notice);
        EXPECT_EQ(shown(*screen, "invite.draw") != nullptr, c.draw);
    }
    press(*screen, "invite.done");
    EXPECT_EQ(dones, 1);
}

TEST_F(InvitePreviewScreenTest, AnAcceptanceWinsOverALoadStillRunning) {
    invitations->accepted = AcceptedInvitation{.peerUserId = anaId, .peerDisplayName = "Ana"};
    const auto previewing = invitations->gated("preview");
    open();
    EXPECT_TRUE(shown(*screen, "invite.checking"));
    QCoro::waitFor(screen->model()->accept());
    settle();
    EXPECT_TRUE(screen->model()->loading());
    EXPECT_EQ(textOf(*screen, "invite.title"), "You're connected!");
    // The load that ends afterwards takes nothing back.
    previewing->open();
    settle();
    EXPECT_FALSE(screen->model()->loading());
    EXPECT_EQ(textOf(*screen, "invite.title"), "You're connected!");
    press(*screen, "invite.draw");
    EXPECT_EQ(drawn, std::vector{anaId});
}

TEST_F(InvitePreviewScreenTest, NewPartnersSeeOnlyTheCelebrationWhichOpensTheConversationOnce) {
    invitations->previewed = fromAna(partner);
    invitations->accepted = AcceptedInvitation{
        .requestedType = partner, .effectiveType = partner, .peerUserId = anaId, .peerDisplayName = "Ana"};
    open();
    press(*screen, "invite.accept");
    ASSERT_TRUE(shown(*screen, "celebration.title"));
    EXPECT_FALSE(shown(*screen, "invite.back"));
    EXPECT_EQ(
        QAccessible::queryAccessibleInterface(shown(*screen, "celebration.title"))->text(QAccessible::Name),
        "You and Ana are now partners!");

    press(*screen, "celebration.continue");
    EXPECT_EQ(textOf(*screen, "celebration.continue"), "Try again");
    EXPECT_TRUE(opened.empty());
    invitations->found = EntityID<ConversationKind>("c-1");
    const auto looking = invitations->gated("conversation");
    press(*screen, "celebration.continue");
    EXPECT_EQ(textOf(*screen, "celebration.continue"), "Opening…");
    looking->open();
    settle();
    EXPECT_EQ(opened, std::vector{EntityID<ConversationKind>("c-1")});
}

TEST(PartnerCelebrationView, TheNameIsPlainTextAndCannotSplitTheTitle) {
    using Runs = PartnerCelebrationView::TitleRuns;
    EXPECT_EQ(PartnerCelebrationView::titleRuns("You and %1 are now %2!", "Ana", "partners"),
              (Runs{"You and Ana are now ", "partners", "!"}));
    EXPECT_EQ(
        PartnerCelebrationView::titleRuns("You and %1 are now %2!", QString("A\u0001na %2"), "partners"),
        (Runs{"You and Ana %2 are now ", "partners", "!"}));
    EXPECT_EQ(PartnerCelebrationView::titleRuns("%1, meet your partner", "Ana", "partners"),
              (Runs{"Ana, meet your partner", "partners", ""}));

    PartnerCelebrationView view("<b>Ana</b>", false, false, [] {});
    view.show();
    auto* title = view.findChild<QLabel*>("celebration.title");
    ASSERT_TRUE(title);
    EXPECT_TRUE(title->text().contains("&lt;b&gt;Ana&lt;/b&gt;"));
    view.setOpening(true, true);
    EXPECT_EQ(view.findChild<QAbstractButton*>("celebration.continue")->text(), "Opening…");
    view.setOpening(false, true);
    EXPECT_EQ(view.findChild<QAbstractButton*>("celebration.continue")->text(), "Try again");
}

TEST(PartnerCelebrationView, TheContentFadesInAndGrowsFromNinetyFourHundredthsUnlessMotionIsReduced) {
    const struct {
        bool reduceMotion;
        double firstScale;
    } cases[] = {{false, PartnerCelebrationView::entranceScale}, {true, 1.0}};
    for (const auto& c : cases) {
        UIEnvironment::shared().setReduceMotion(c.reduceMotion);
        ManualFrameClock clock;
        PartnerCelebrationView view(
            "Ana", false, false, [] {}, nullptr, clock);
        EXPECT_EQ(view.contentOpacity(), 0) << c.reduceMotion;
        view.show();
        clock.advance(0);
        EXPECT_EQ(view.contentOpacity(), 0) << c.reduceMotion;
        EXPECT_DOUBLE_EQ(view.contentScale(), c.firstScale) << c.reduceMotion;
        clock.advance(PartnerCelebrationView::entranceSeconds / 2);
        // Easing out: past half way at half time.
        EXPECT_GT(view.contentOpacity(), 0.5) << c.reduceMotion;
        EXPECT_LT(view.contentOpacity(), 1) << c.reduceMotion;
        if (!c.reduceMotion) {
            EXPECT_GT(view.contentScale(), PartnerCelebrationView::entranceScale);
            EXPECT_LT(view.contentScale(), 1);
        } else {
            EXPECT_EQ(view.contentScale(), 1);
        }
        clock.advance(PartnerCelebrationView::entranceSeconds / 2);
        EXPECT_EQ(view.contentOpacity(), 1) << c.reduceMotion;
        EXPECT_EQ(view.contentScale(), 1) << c.reduceMotion;
        EXPECT_EQ(clock.running(), 0) << c.reduceMotion;
        view.hide();
        view.show();
        EXPECT_EQ(clock.running(), 0) << "it comes in once: " << c.reduceMotion;
    }
    UIEnvironment::shared().reset();
}

} // namespace
