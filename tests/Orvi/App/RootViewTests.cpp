#include "Orvi/App/AppContainer.h"
#include "Orvi/App/RootView.h"
#include "Orvi/App/SessionRootView.h"
#include "Orvi/Canvas/Stores/StoredCanvasDrafts.h"
#include "Orvi/CanvasScreen/CanvasScreen.h"
#include "Orvi/Media/DecodedDrawingImages.h"
#include "Orvi/Settings/AppLanguages.h"
#include "OrviPlatform/Resources/Localization.h"
#include "OrviPlatform/Resources/ResourceBundle.h"
#include "OrviPlatform/UI/Accessibility.h"
#include "OrviPlatform/UI/UIEnvironment.h"
#include "tests/Orvi/App/FixtureRuns.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include <QAbstractButton>
#include <QBuffer>
#include <QCoreApplication>
#include <QCoroTask>
#include <QImage>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

namespace orvi {
namespace {

using testing::fixtureEnrolled;

// A PNG of one colour, twice as wide as high.
std::string widePNG() {
    QImage image(80, 40, QImage::Format_ARGB32);
    image.fill(Qt::darkCyan);
    QBuffer bytes;
    bytes.open(QIODevice::WriteOnly);
    image.save(&bytes, "PNG");
    return bytes.data().toStdString();
}

// A fixture run on screen, its session watch started.
struct Shown {
    std::unique_ptr<AppContainer> container;
    std::unique_ptr<RootView> root;

    explicit Shown(SessionState state, LaunchConfiguration::Mode mode = LaunchConfiguration::Mode::uiTest) {
        UIEnvironment::shared().setReduceMotion(true);
        LaunchConfiguration launch;
        launch.mode = mode;
        launch.fixtureSession = std::move(state);
        container = std::make_unique<AppContainer>(std::move(launch), ResourceBundle::main());
        root = std::make_unique<RootView>(*container);
        root->resize(390, 844);
        root->show();
        settle();
    }
    ~Shown() { UIEnvironment::shared().reset(); }

    static void settle() {
        for (int round = 0; round < 3; ++round) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
            // What was let go from a key sent outside any event loop goes too, as the loop would have it.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    AppCoordinator& coordinator() { return container->coordinator(); }
    void publish(const SessionState& state) {
        container->fixtureSession()->publish(state);
        settle();
    }
    QWidget* visible(const QString& identifier) {
        for (QWidget* widget : root->findChildren<QWidget*>(identifier)) {
            if (widget->isVisible()) {
                return widget;
            }
        }
        return nullptr;
    }
    void press(const QString& identifier) {
        auto* button = qobject_cast<QPushButton*>(visible(identifier));
        ASSERT_NE(button, nullptr) << identifier.toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
        settle();
    }
};

TEST(RootView, EachSessionStateShowsItsBranchWithTheLaunchModeAsValue) {
    Shown shown(SessionState::Unknown{});
    QWidget* loading = shown.visible("root.loading");
    ASSERT_NE(loading, nullptr);
    EXPECT_EQ(accessibility::value(loading), "ui-test");

    shown.publish(SessionState::SignedOut{});
    EXPECT_EQ(shown.visible("root.loading"), nullptr);
    ASSERT_NE(shown.visible("root.onboarding"), nullptr);

    shown.publish(fixtureEnrolled());
    QWidget* home = shown.visible("root.home");
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(accessibility::value(home), "ui-test");
    EXPECT_NE(shown.visible("screen.home"), nullptr); // no home reads: the home placeholder
}

TEST(RootView, TheDesignGalleryModeIsTheValueOfTheHomeBranch) {
    Shown shown(fixtureEnrolled(), LaunchConfiguration::Mode::designGallery);
    ASSERT_NE(shown.visible("root.home"), nullptr);
    EXPECT_EQ(accessibility::value(shown.visible("root.home")), "design-gallery");
}

TEST(RootView, EveryNewSessionGenerationRebuildsTheContentWithFreshScreens) {
    Shown shown(fixtureEnrolled());
    auto* session = shown.root->findChild<SessionRootView*>();
    ASSERT_NE(session, nullptr);
    // The languages' generation is the process's: earlier tests may have raised it.
    const QString language = QString::number(AppLanguages::shared().generation());
    EXPECT_EQ(session->contentIdentity(), "1-" + language);
    QPointer<QWidget> firstHome = shown.visible("root.home");
    shown.publish(SessionState::Enrolled{EntityID<AccountKind>("another")});
    EXPECT_EQ(session->contentIdentity(), "2-" + language);
    EXPECT_TRUE(firstHome.isNull());
    EXPECT_NE(shown.visible("root.home"), nullptr);
}

TEST(RootView, ChangingTheInAppLanguageRebuildsTheWholeSessionRoot) {
    Shown shown(fixtureEnrolled());
    auto* session = shown.root->findChild<SessionRootView*>();
    ASSERT_NE(session, nullptr);
    QPointer<QWidget> firstHome = shown.visible("root.home");
    const int64_t language = AppLanguages::shared().generation();
    AppLanguages::shared().choose(AppLanguage::english);
    Shown::settle();
    EXPECT_EQ(session->contentIdentity(), "1-" + QString::number(language + 1));
    EXPECT_TRUE(firstHome.isNull());
    EXPECT_NE(shown.visible("root.home"), nullptr);
    AppLanguages::shared().choose(AppLanguage::system);
}

TEST(RootView, RoutesOnThePathShowTheirScreenOrTheirPlaceholder) {
    Shown shown(fixtureEnrolled());
    const std::vector<std::pair<Route, QString>> routes{
        {Route::Settings{}, "route.settings"},
        {Route::Conversation{EntityID<ConversationKind>("c"), "A"}, "route.conversation"},
        {Route::NewGroup{}, "route.new-group"},
        {Route::LiveDiagnostic{}, "route.live-diagnostic"},
    };
    for (const auto& [route, identifier] : routes) {
        shown.coordinator().open(route);
        shown.settle();
        EXPECT_NE(shown.visible(identifier), nullptr) << identifier.toStdString();
    }
    shown.coordinator().goBack();
    shown.settle();
    EXPECT_NE(shown.visible("route.new-group"), nullptr);
}

TEST(RootView, APresentedRouteShowsASheetThatASwipeDismisses) {
    Shown shown(fixtureEnrolled());
    shown.coordinator().setPresented(Route::Admin{});
    shown.settle();
    QWidget* panel = shown.visible("sheet.panel");
    ASSERT_NE(panel, nullptr);
    EXPECT_NE(shown.visible("route.admin"), nullptr);
    QTest::mousePress(panel, Qt::LeftButton, {}, QPoint(100, 10));
    QTest::mouseMove(panel, QPoint(100, 10 + panel->height()));
    QTest::mouseRelease(panel, Qt::LeftButton, {}, QPoint(100, 10 + panel->height()));
    shown.settle();
    EXPECT_EQ(shown.coordinator().presented(), std::nullopt);
    EXPECT_EQ(shown.visible("route.admin"), nullptr);

    shown.coordinator().setPresented(Route::Admin{}); // the next presented route opens it again
    shown.settle();
    EXPECT_NE(shown.visible("route.admin"), nullptr);
    shown.coordinator().setPresented(Route::Settings{});
    shown.settle();
    EXPECT_EQ(shown.visible("route.admin"), nullptr);
    EXPECT_NE(shown.visible("route.settings"), nullptr);
    EXPECT_EQ(shown.coordinator().presented(), std::optional<Route>(Route::Settings{}));
}

TEST(RootView, TheNewNoteBackdropStaysOnlyWhileADraftIsOnTop) {
    Shown shown(fixtureEnrolled());
    const Route draft = Route::Draft{EntityID<ConversationKind>("c"), std::nullopt};
    QImage picture(4, 4, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::darkCyan);
    shown.coordinator().setNewNoteBackdrop(picture, QRectF(0, 0, 4, 4));
    shown.coordinator().open(draft);
    shown.settle();
    EXPECT_NE(shown.coordinator().newNoteBackdrop(), nullptr);
    shown.coordinator().open(Route::Note{EntityID<NoteKind>("n")});
    shown.settle();
    EXPECT_EQ(shown.coordinator().newNoteBackdrop(), nullptr);

    shown.coordinator().setNewNoteBackdrop(picture, QRectF(0, 0, 4, 4));
    shown.coordinator().setPath({});
    shown.settle();
    EXPECT_EQ(shown.coordinator().newNoteBackdrop(), nullptr);
}

TEST(RootView, ACanvasForAPersonWithoutAConversationLeavesByEachWayOut) {
    // Where a new partner's Continue and an invitation's "Draw something" lead: nothing drawn yet,
    // so each way out leaves at once.
    const Route peerDraft = Route::PeerDraft{EntityID<UserKind>("6f1c0b7e-8d2a-4c41-9a57-2e0d3b9c4a10")};
    const std::vector<std::pair<const char*, std::function<void(Shown&)>>> waysOut{
        {"the chooser's close",
         [](Shown& shown) {
             auto* close = qobject_cast<QAbstractButton*>(shown.visible("new-note.close"));
             ASSERT_NE(close, nullptr);
             QTest::mouseClick(close, Qt::LeftButton);
         }},
        {"Escape",
         [](Shown& shown) {
             auto* screen = shown.root->findChild<CanvasScreen*>();
             ASSERT_NE(screen, nullptr);
             QTest::keyClick(screen, Qt::Key_Escape);
         }},
    };
    for (const auto& [name, leave] : waysOut) {
        Shown shown(fixtureEnrolled());
        shown.coordinator().open(peerDraft);
        ASSERT_TRUE(QTest::qWaitFor([&] { return shown.visible("new-note.close") != nullptr; })) << name;
        leave(shown);
        EXPECT_TRUE(QTest::qWaitFor([&] { return shown.coordinator().path().empty(); })) << name;
    }
}

TEST(RootView, TheFixtureBenchOpensSettingsSignsOutAndCoversTheHomeWhileDrawing) {
    Shown shown(fixtureEnrolled());
    shown.press("fixture.open-settings");
    EXPECT_EQ(shown.coordinator().path(), std::vector<Route>{Route::Settings{}});
    shown.coordinator().setPath({});
    shown.settle();

    shown.press("home.new-note");
    QWidget* cover = shown.root->findChild<QWidget*>("cover");
    ASSERT_NE(cover, nullptr);
    EXPECT_TRUE(cover->isVisible());
    // Nothing was saved yet, so nothing resumes.
    EXPECT_EQ(shown.visible("home.draft-resume"), nullptr);
    ASSERT_TRUE(QCoro::waitFor(shown.container->canvasDrafts()->saveComposite(widePNG(), "scratch")));
    QTest::keyClick(cover, Qt::Key_Escape);
    shown.settle();
    EXPECT_EQ(shown.root->findChild<QWidget*>("cover"), nullptr);

    // Closing the cover brings the saved picture up first in the row, 36 points high.
    QWidget* resume = shown.visible("home.draft-resume");
    ASSERT_NE(resume, nullptr);
    EXPECT_EQ(resume->size(), QSize(72, 36));
    EXPECT_LT(resume->x(), shown.visible("home.new-note")->x());
    shown.press("home.draft-resume");
    ASSERT_NE(shown.root->findChild<QWidget*>("cover"), nullptr);
    QTest::keyClick(shown.root->findChild<QWidget*>("cover"), Qt::Key_Escape);
    shown.settle();

    shown.press("fixture.sign-out");
    EXPECT_NE(shown.visible("root.onboarding"), nullptr);
}

TEST(RootView, ANewSessionGenerationEmptiesTheDecodedPictures) {
    Shown shown(fixtureEnrolled());
    QTemporaryDir folder;
    const std::filesystem::path file = folder.filePath("picture.png").toStdString();
    std::ofstream(file) << widePNG();
    DecodedDrawingImages& images = DecodedDrawingImages::shared();
    CancellationToken uncancelled;
    ASSERT_TRUE(QCoro::waitFor(images.image(file, "1", 80, 40, uncancelled)).image);
    ASSERT_GT(images.cost(), 0);

    shown.publish(SessionState::SignedOut{});
    EXPECT_EQ(images.cost(), 0);
}

TEST(RootView, ALinkThatLeadsNowhereInOrviIsAnsweredWithAnAlert) {
    Shown shown(fixtureEnrolled());
    for (const char* link :
         {"orvi://invite/", "orvi://invite/abc/def", "https://example.com/invite/abc", "any text"}) {
        SCOPED_TRACE(link);
        shown.root->open(QUrl(link));
        shown.settle();
        ASSERT_NE(shown.visible("root.link-not-opened.close"), nullptr);
        EXPECT_EQ(shown.visible("alert.title")->property("text").toString(),
                  localized("link_not_opened_title"));
        shown.press("root.link-not-opened.close");
        EXPECT_EQ(shown.visible("root.link-not-opened.close"), nullptr);
    }
    EXPECT_TRUE(shown.coordinator().path().empty()) << "nothing was opened";
    shown.root->open(QUrl("orvi://invite/abc"));
    shown.settle();
    EXPECT_EQ(shown.visible("root.link-not-opened.close"), nullptr) << "an invitation opens";
}

TEST(RootView, TheStandardRunHasNoBench) {
    AppContainer container(LaunchConfiguration::current(), ResourceBundle::main());
    RootView root(container);
    root.show();
    Shown::settle();
    EXPECT_EQ(root.findChild<QWidget*>("fixture.bench"), nullptr);
    EXPECT_EQ(accessibility::value(root.findChild<QWidget*>("root.onboarding")), "standard");
}

} // namespace
} // namespace orvi
