#include "Orvi/API/Bodies/RelationshipBodies.h"
#include "Orvi/Accounts/FixtureSessionSource.h"
#include "Orvi/App/AppCoordinator.h"
#include "Orvi/App/CanvasAssembly.h"
#include "Orvi/App/PaperHandoffActions.h"
#include "Orvi/Canvas/Surface/DrawingCanvasUIView.h"
#include "Orvi/CanvasScreen/CanvasScreen.h"
#include "Orvi/Services/Contacts.h"
#include "Orvi/Services/ConversationRepository.h"
#include "tests/Orvi/CanvasScreen/ScreenTesting.h"
#include "tests/Orvi/Services/ServicesTesting.h"

#include <QAbstractButton>
#include <QWindow>

namespace orvi::testing {
namespace {

class IdeaAudienceSourceTest : public ServicesTest {
  protected:
    std::shared_ptr<ConversationRepository> conversations =
        std::make_shared<ConversationRepository>(context());
    std::shared_ptr<Contacts> contacts = std::make_shared<Contacts>(context(), conversations);

    IdeaAudience audience(const CanvasScreenState::IdeaAudienceSource& source,
                          std::optional<std::string> conversation, std::optional<std::string> peer) {
        return await(source(std::move(conversation), std::move(peer)));
    }
    void becomePartners() {
        const auto proposal =
            server.sendAs(bob, "POST", "api/v1/partner-requests", R"({"userId":")" + alice.userId + R"("})")
                .as<api::PartnerRequestResponseDTO>(201);
        ASSERT_EQ(server
                      .sendAs(alice, "POST",
                              "api/v1/partner-requests/" + proposal.requestId.value_or("") + "/accept")
                      .status,
                  200);
    }
};

TEST_F(IdeaAudienceSourceTest, ReadsTheCachedConversationsAndRelationshipsOfTheSignedInUser) {
    becomePartners();
    const auto group = await(contacts->createGroup("Hikers"));
    ASSERT_TRUE(group);
    const auto source = ideaAudienceSource(conversations, contacts, alice.userId);

    EXPECT_EQ(audience(source, conversationId, std::nullopt), IdeaAudience::friend_)
        << "nothing is cached yet, so the partner is not known";

    ASSERT_TRUE(await(conversations->refresh()));
    ASSERT_TRUE(await(contacts->social().refreshRelationships()));
    EXPECT_EQ(audience(source, conversationId, std::nullopt), IdeaAudience::partner);
    EXPECT_EQ(audience(source, std::nullopt, bob.userId), IdeaAudience::partner);
    EXPECT_EQ(audience(source, *group, std::nullopt), IdeaAudience::group);
    EXPECT_EQ(audience(source, "a conversation not in the list", std::nullopt), IdeaAudience::friend_);
}

TEST_F(IdeaAudienceSourceTest, WithoutContactsOrConversationsIdeasAreAFriends) {
    becomePartners();
    ASSERT_TRUE(await(conversations->refresh()));
    ASSERT_TRUE(await(contacts->social().refreshRelationships()));

    EXPECT_EQ(
        audience(ideaAudienceSource(conversations, nullptr, alice.userId), conversationId, std::nullopt),
        IdeaAudience::friend_);
    EXPECT_EQ(audience(ideaAudienceSource(nullptr, contacts, alice.userId), conversationId, std::nullopt),
              IdeaAudience::friend_)
        << "the conversation is unknown and no peer was given";
    EXPECT_EQ(audience(ideaAudienceSource(nullptr, contacts, alice.userId), std::nullopt, bob.userId),
              IdeaAudience::partner);
}

TEST(ShowPostedConversation, TheConversationASendGoesToShowsOnceWhateverTitleItWasOpenedWith) {
    const auto source = std::make_shared<FixtureSessionSource>(SessionState::Unknown{});
    AppCoordinator coordinator{source};
    coordinator.startSessionWatch();
    QCoreApplication::sendPostedEvents();
    source->publish(SessionState::Enrolled{EntityID<AccountKind>("a")});
    QCoreApplication::sendPostedEvents();
    const EntityID<ConversationKind> mia("c1");
    const Route fromHome = Route::Conversation{mia, "Mia"};
    const Route draft = Route::Draft{mia, std::nullopt};
    // Drawn from the conversation, opened from home's tile with its title: Back after the send
    // goes home.
    coordinator.setPath({fromHome, draft});
    coordinator.goBack();
    showPostedConversation(coordinator, mia);
    EXPECT_EQ(coordinator.path(), std::vector<Route>{fromHome});
    // Drawn from home: the conversation opens.
    coordinator.setPath({draft});
    coordinator.goBack();
    showPostedConversation(coordinator, mia);
    EXPECT_EQ(coordinator.path(), std::vector<Route>{Route(Route::Conversation{mia, std::nullopt})});
    // Drawn from another conversation: the one it went to opens above it.
    const Route other = Route::Conversation{EntityID<ConversationKind>("c2"), "Bo"};
    coordinator.setPath({other, draft});
    coordinator.goBack();
    showPostedConversation(coordinator, mia);
    EXPECT_EQ(coordinator.path(), (std::vector<Route>{other, Route::Conversation{mia, std::nullopt}}));
}

// A note's drawing screen opened under a committed paper hand-off, wired to the coordinator as
// the note route wires it, in a phone-sized window with Reduce Motion on.
class PaperHandoffFollowingTest : public ScreenTest {
  protected:
    void SetUp() override {
        ScreenTest::SetUp();
        UIEnvironment::shared().setReduceMotion(true);
        notes->note = Note{.noteId = "n1", .conversationId = "c1", .currentSequence = 1, .updatedAt = 1000};
        QImage picture(40, 40, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::white);
        coordinator.updatePaperHandoff(picture, "n1", QRectF(20, 200, 160, 160), 1, true);
        handoff = coordinator.paperHandoff();
        ASSERT_TRUE(handoff);

        makeScreenFor(makeModel(CanvasTarget::note(EntityID<NoteKind>("n1")), {.contributions = notes}),
                      std::nullopt);
        auto inputs = state->inputs();
        state.reset();
        inputs.handoff = screenHandoff(coordinator);
        inputs.onPaperBounds = [this](QRectF rect) { actions.paperBounds(rect); };
        inputs.onPaperRendered = [this](std::optional<QUuid> id, std::optional<std::string> note,
                                        int64_t revision, int64_t remoteRevision, QSizeF size, double scale) {
            actions.paperRendered(id, note ? std::optional(EntityID<NoteKind>(*note)) : std::nullopt,
                                  revision, remoteRevision, size.width(), size.height(), scale);
        };
        window = std::make_unique<QWidget>();
        screen = new CanvasScreen(std::move(inputs), window.get(), frames);
        followPaperHandoff(coordinator, screen->state());
        window->resize(390, 844);
        screen->resize(390, 844);
        window->show();
        waitUntil([&] { return screen->state().model().document().loaded(); });
        // The paper's frame and first rendering reach the hand-off.
        waitUntil([&] { return handoff->renderComplete() && handoff->geometryAnimationComplete(); });
    }
    void TearDown() override {
        window.reset();
        ScreenTest::TearDown();
    }
    // A mouse drag across the middle of the drawing surface, given to the window as the windowing
    // system gives it, so that a surface that takes no input lets it through.
    void drag() {
        QWidget* surface = screen->canvas();
        QWindow* shown = window->windowHandle();
        const QPoint middle = surface->mapTo(window.get(), surface->rect().center());
        QTest::mousePress(shown, Qt::LeftButton, {}, middle - QPoint(80, 0));
        for (int step = 1; step <= 8; ++step) {
            QTest::mouseMove(shown, middle + QPoint(20 * step - 80, 4 * step));
        }
        QTest::mouseRelease(shown, Qt::LeftButton, {}, middle + QPoint(80, 32));
    }
    bool canSend() {
        auto* send = window->findChild<QAbstractButton*>("canvas.post");
        return send && send->isEnabled();
    }

    AppCoordinator coordinator{std::make_shared<FixtureSessionSource>(SessionState::Unknown{})};
    PaperHandoffActions actions{&coordinator};
    std::shared_ptr<PaperHandoff> handoff;
    std::shared_ptr<NoteService> notes = std::make_shared<NoteService>();
    std::unique_ptr<QWidget> window;
    CanvasScreen* screen = nullptr;
};

TEST_F(PaperHandoffFollowingTest, TheScreenTakesInputOnceTheHandoffItOpenedUnderIsOver) {
    EXPECT_EQ(screen->state().handoff(),
              (ScreenHandoff{.active = true, .growing = true, .id = handoff->id()}));
    drag();
    EXPECT_TRUE(screen->state().model().document().draft().pending().empty())
        << "the picture still flies onto the paper";

    coordinator.paperHandoffProgressAnimationFinished(handoff->id());
    ASSERT_FALSE(coordinator.paperHandoff()) << "all three completions are in";
    EXPECT_EQ(screen->state().handoff(), ScreenHandoff{});
    EXPECT_FALSE(screen->canvas()->inputBlocked());
    drag();
    EXPECT_EQ(screen->state().model().document().draft().pending().size(), 1u);
    EXPECT_TRUE(canSend());
}

TEST_F(PaperHandoffFollowingTest, TheCoverGoesWhenTheGrowthEndsAndInputWaitsForTheWholeHandoff) {
    handoff->setRenderComplete(false); // a rendering at the new size is still to come
    coordinator.paperHandoffProgressAnimationFinished(handoff->id());
    ASSERT_EQ(coordinator.paperHandoff(), handoff);
    EXPECT_EQ(screen->state().handoff(),
              (ScreenHandoff{.active = true, .growing = false, .id = handoff->id()}));
    EXPECT_TRUE(screen->canvas()->inputBlocked());

    // Another note's hand-off replaces it, and the screen follows that one.
    QImage picture(8, 8, QImage::Format_ARGB32_Premultiplied);
    coordinator.updatePaperHandoff(picture, "n2", QRectF(), 0.5, false);
    ASSERT_NE(coordinator.paperHandoff(), handoff);
    EXPECT_EQ(screen->state().handoff().id, coordinator.paperHandoff()->id());
    EXPECT_TRUE(screen->state().handoff().growing);
    coordinator.updatePaperHandoff(std::nullopt, "n2", QRectF(), 0, false);
    EXPECT_EQ(screen->state().handoff(), ScreenHandoff{});
}

} // namespace
} // namespace orvi::testing
