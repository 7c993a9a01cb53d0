#include "Orvi/Accounts/FixtureSessionSource.h"
#include "Orvi/App/AppCoordinator.h"
#include "Orvi/App/LaunchConfiguration.h"
#include "Orvi/App/PaperHandoffActions.h"
#include "Orvi/App/PaperHandoffLayer.h"
#include "Orvi/CanvasScreen/CanvasPaperFrame.h"
#include "OrviPlatform/UI/Accessibility.h"
#include "OrviPlatform/UI/UIEnvironment.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

namespace orvi {
namespace {

const EntityID<NoteKind> handedOffNote("7c9e6679-7425-40de-944b-e07fc1f90ae7");

QImage picture(int width = 30, int height = 40) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::red);
    return image;
}

// An enrolled coordinator with Reduce Motion on, so every hand-off step completes at once.
struct Enrolled {
    std::shared_ptr<FixtureSessionSource> source = std::make_shared<FixtureSessionSource>(
        SessionState::Enrolled{EntityID<AccountKind>(FixtureIdentity::userID())});
    AppCoordinator coordinator{source};
    PaperHandoffActions actions{&coordinator};
    Enrolled() {
        UIEnvironment::shared().setReduceMotion(true);
        coordinator.startSessionWatch();
        QCoreApplication::sendPostedEvents();
    }
    ~Enrolled() { UIEnvironment::shared().reset(); }
};

TEST(CanvasPaperFrame, FitsThePaperIntoTheScreenLessItsHeaderAndToolRow) {
    const QRectF phone = canvasPaperFrame(QRectF(10, 20, 390, 844), 0.75f);
    EXPECT_DOUBLE_EQ(phone.left(), 18);
    EXPECT_DOUBLE_EQ(phone.width(), 374);
    EXPECT_NEAR(phone.height(), 374 / 0.75, 1e-3);
    EXPECT_NEAR(phone.center().y(), 20 + 64 + (844 - 160) / 2.0, 1e-3);
    const QRectF wide = canvasPaperFrame(QRectF(0, 0, 390, 844), 1.0f / 3.0f);
    EXPECT_NEAR(wide.width() / wide.height(), 3333.0 / 10000.0, 1e-4) << "ten-thousandths of the ratio";
    EXPECT_EQ(canvasPaperFrame(QRectF(5, 5, 12, 100), 1.0f), QRectF(13, 69, 0, 0));
    EXPECT_EQ(canvasPaperFrame(QRectF(0, 0, 390, 150), 1.0f), QRectF(8, 64, 0, 0));
}

TEST(PaperHandoffLayer, ThePictureTravelsFromTheTileToThePaperRoundingItsCornersFrom20To12) {
    const QRectF tile(20, 100, 100, 100);
    const QRectF paper(8, 64, 374, 500);
    EXPECT_EQ(PaperHandoffLayer::frame(tile, paper, 0), tile);
    EXPECT_EQ(PaperHandoffLayer::frame(tile, paper, 1), paper);
    EXPECT_EQ(PaperHandoffLayer::frame(tile, paper, 0.5), QRectF(14, 82, 237, 300));
    EXPECT_DOUBLE_EQ(PaperHandoffLayer::cornerRadius(0), 20);
    EXPECT_DOUBLE_EQ(PaperHandoffLayer::cornerRadius(0.5), 16);
    EXPECT_DOUBLE_EQ(PaperHandoffLayer::cornerRadius(1), 12);
    EXPECT_DOUBLE_EQ(PaperHandoffLayer::aspect(picture(30, 40)), 0.75);
    EXPECT_DOUBLE_EQ(PaperHandoffLayer::aspect(picture(30, 1)), 30);
}

TEST(PaperHandoffLayer, ShowsOnlyWithAHandoffHeadsForThePaperAndLetsTouchesThrough) {
    Enrolled enrolled;
    QWidget window;
    window.resize(390, 844);
    auto* layout = new QGridLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* below = new QPushButton("below");
    below->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    layout->addWidget(below, 0, 0);
    auto* layer = new PaperHandoffLayer(enrolled.coordinator);
    layout->addWidget(layer, 0, 0);
    window.show();
    QCoreApplication::processEvents();
    EXPECT_FALSE(layer->isVisible());
    EXPECT_TRUE(accessibility::isHidden(layer));

    const QRectF tile(20, 100, 100, 100);
    enrolled.actions.continueWithHandoff(handedOffNote, picture(), false, tile, 0.5);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    ASSERT_TRUE(layer->isVisible());
    // No paper reported yet: the picture heads for where the drawing screen will show it.
    const QRectF paper = canvasPaperFrame(QRectF(0, 0, 390, 844), 0.75f);
    EXPECT_EQ(layer->drawnFrame(), PaperHandoffLayer::frame(tile, paper, 0.5));
    const QRectF reported(8, 70, 374, 498);
    enrolled.actions.paperBounds(reported);
    EXPECT_EQ(layer->drawnFrame(), PaperHandoffLayer::frame(tile, reported, 0.5));

    // A touch on the picture reaches the screen below it.
    EXPECT_EQ(window.childAt(layer->drawnFrame().center().toPoint()), below);

    enrolled.actions.continueWithHandoff(handedOffNote, std::nullopt, false, tile, 0);
    EXPECT_FALSE(layer->isVisible());
}

TEST(PaperHandoffActions, ACommittedTileOpensItsNoteUnderThePictureAndCompletesOnceRendered) {
    Enrolled enrolled;
    AppCoordinator& coordinator = enrolled.coordinator;
    enrolled.actions.continueWithHandoff(handedOffNote, picture(), true, QRectF(20, 100, 100, 100), 0.4);
    EXPECT_EQ(coordinator.path(), std::vector<Route>{Route::Note{handedOffNote}});
    std::shared_ptr<PaperHandoff> handoff = coordinator.paperHandoff();
    ASSERT_NE(handoff, nullptr);
    EXPECT_EQ(handoff->progress(), 1);
    EXPECT_TRUE(handoff->progressAnimationComplete());
    enrolled.actions.paperBounds(QRectF(8, 64, 390, 520));
    EXPECT_TRUE(handoff->geometryAnimationComplete());

    struct Report {
        const char* what;
        std::optional<QUuid> id;
        std::optional<EntityID<NoteKind>> note;
        double width, height, scale;
    };
    const std::vector<Report> refused{
        {"another hand-off", QUuid::createUuid(), handedOffNote, 390, 520, 3},
        {"no hand-off", std::nullopt, handedOffNote, 390, 520, 3},
        {"no note", handoff->id(), std::nullopt, 390, 520, 3},
        {"another note", handoff->id(), EntityID<NoteKind>("other"), 390, 520, 3},
        {"no scale", handoff->id(), handedOffNote, 390, 520, 0},
        {"a size a point off", handoff->id(), handedOffNote, 391, 520, 3},
    };
    for (const Report& report : refused) {
        enrolled.actions.paperRendered(report.id, report.note, 3, 4, report.width, report.height,
                                       report.scale);
        EXPECT_FALSE(handoff->renderComplete()) << report.what;
        EXPECT_EQ(coordinator.paperHandoff(), handoff) << report.what;
    }
    enrolled.actions.paperRendered(handoff->id(), handedOffNote, 3, 4, 390.5, 519.5, 3);
    EXPECT_EQ(handoff->renderToken(), handoff->id().toString(QUuid::WithoutBraces).toUpper() + "|" +
                                          QString::fromStdString(handedOffNote.rawValue) +
                                          "|3|4|390.5x519.5|3.0");
    EXPECT_EQ(coordinator.paperHandoff(), nullptr) << "all three completions arrived";
    EXPECT_EQ(PaperHandoffActions::renderToken(QUuid(), "n", -1, 0, 390, 0.1, 2.625),
              "00000000-0000-0000-0000-000000000000|n|-1|0|390.0x0.1|2.625");
}

TEST(PaperHandoffActions, NotesWithoutAPictureAndTheHistoryGoThroughTheCoordinator) {
    Enrolled enrolled;
    AppCoordinator& coordinator = enrolled.coordinator;
    enrolled.actions.continueWithHandoff(handedOffNote, std::nullopt, true, {}, 1);
    EXPECT_EQ(coordinator.path(), std::vector<Route>{Route::Note{handedOffNote}});

    coordinator.setPath({Route::NoteHistory{handedOffNote, std::nullopt}});
    enrolled.actions.historyHandoff(handedOffNote, picture(), QRectF(0, 0, 50, 50), 0.3, false);
    EXPECT_EQ(coordinator.path().size(), 1u) << "the history's hand-off never opens the note";
    enrolled.actions.historyEdit(handedOffNote);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(coordinator.path(), std::vector<Route>{Route::Note{handedOffNote}});
    ASSERT_NE(coordinator.paperHandoff(), nullptr);
    EXPECT_TRUE(coordinator.paperHandoff()->progressAnimationComplete());

    const EntityID<ConversationKind> conversation("3f2504e0-4f89-41d3-9a0c-0305e82c3301");
    enrolled.actions.beginNewNote(conversation, picture(), QRectF(0, 0, 10, 10));
    EXPECT_NE(coordinator.newNoteBackdrop(), nullptr);
    EXPECT_EQ(coordinator.path().back(), Route(Route::Draft{conversation, std::nullopt}));
    enrolled.actions.startChooserDismissed();
    EXPECT_EQ(coordinator.newNoteBackdrop(), nullptr);
}

// The history owns its actions and goes when the note replaces it: the edit asked for from inside its
// drag's end opens the note once that event is over, and nothing of the history is read after it went.
TEST(PaperHandoffActions, TheHistorysEditOpensTheNoteOnceTheHistoryHasLetGoOfItsEvent) {
    Enrolled enrolled;
    AppCoordinator& coordinator = enrolled.coordinator;
    coordinator.setPath({Route::NoteHistory{handedOffNote, std::nullopt}});
    coordinator.updatePaperHandoff(picture(), QString::fromStdString(handedOffNote.rawValue),
                                   QRectF(0, 0, 50, 50), 0.3, false);
    auto history = std::make_shared<PaperHandoffActions>(&coordinator);
    // As the root view does with the screen on top: the path's change lets the history go.
    QObject::connect(&coordinator, &ObservableObject::changed, &coordinator, [&] {
        if (coordinator.path() == std::vector<Route>{Route::Note{handedOffNote}}) {
            history.reset();
        }
    });
    history->historyEdit(handedOffNote);
    EXPECT_NE(history, nullptr) << "the history stands until its event has returned";
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(history, nullptr);
    EXPECT_EQ(coordinator.path(), std::vector<Route>{Route::Note{handedOffNote}});
    ASSERT_NE(coordinator.paperHandoff(), nullptr);
    EXPECT_TRUE(coordinator.paperHandoff()->progressAnimationComplete());
}

TEST(PaperHandoffActions, ACanvasWithoutACoordinatorTouchesNothing) {
    PaperHandoffActions peerDraft(nullptr);
    peerDraft.continueWithHandoff(handedOffNote, picture(), true, {}, 1);
    peerDraft.beginNewNote(EntityID<ConversationKind>("c"), picture(), {});
    peerDraft.historyEdit(handedOffNote);
    peerDraft.paperBounds(QRectF(0, 0, 1, 1));
    peerDraft.paperRendered(QUuid::createUuid(), handedOffNote, 1, 1, 1, 1, 1);
    peerDraft.startChooserDismissed();
    SUCCEED();
}

} // namespace
} // namespace orvi
