#include "Orvi/Accounts/FixtureSessionSource.h"
#include "Orvi/App/AppCoordinator.h"
#include "OrviPlatform/UI/Animation.h"
#include "OrviPlatform/UI/UIEnvironment.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

namespace orvi {
namespace {

class PaperHandoffTest : public ::testing::Test {
  protected:
    void SetUp() override { AnimationClock::install(&clock); }
    void TearDown() override {
        AnimationClock::install(nullptr);
        UIEnvironment::shared().reset();
    }
    void update(double progress, bool commit = false, QString note = "n1") {
        coordinator.updatePaperHandoff(picture, note, source, progress, commit);
    }
    Route note(const std::string& id) { return Route::Note{EntityID<NoteKind>(id)}; }

    ManualAnimationClock clock;
    AppCoordinator coordinator{std::make_shared<FixtureSessionSource>(SessionState::Unknown{})};
    QImage picture{4, 4, QImage::Format_ARGB32_Premultiplied};
    QRectF source{10, 20, 100, 100};
};

TEST_F(PaperHandoffTest, AnAbandonedGestureFliesBackAndThenClears) {
    update(0.3);
    update(0.7);
    auto handoff = coordinator.paperHandoff();
    ASSERT_TRUE(handoff);
    EXPECT_EQ(handoff->progress(), 0.7);
    update(0);
    EXPECT_TRUE(handoff->returning());
    EXPECT_EQ(handoff->progress(), 0);
    EXPECT_EQ(coordinator.paperHandoff(), handoff);
    clock.advance(180);
    EXPECT_FALSE(coordinator.paperHandoff());
}

TEST_F(PaperHandoffTest, ProgressIsClampedAndOnlyAnExactZeroWithoutCommitReturns) {
    update(0.3);
    update(0, true);
    auto handoff = coordinator.paperHandoff();
    EXPECT_FALSE(handoff->returning());
    EXPECT_TRUE(handoff->committed());
    EXPECT_EQ(handoff->progress(), 0);
    update(0); // already at 0: not a return
    EXPECT_FALSE(handoff->returning());
    update(1.7);
    EXPECT_EQ(handoff->progress(), 1);
    update(-0.2);
    EXPECT_EQ(handoff->progress(), 0);
    EXPECT_FALSE(handoff->returning());
    EXPECT_EQ(clock.pending(), 0);
}

TEST_F(PaperHandoffTest, AnotherNoteReplacesTheHandoffAndTheOldReturnDoesNothing) {
    update(0.5);
    update(0);
    QUuid first = coordinator.paperHandoff()->id();
    update(0.2, false, "n2");
    ASSERT_NE(coordinator.paperHandoff()->id(), first);
    clock.advance(1000);
    ASSERT_TRUE(coordinator.paperHandoff());
    EXPECT_EQ(coordinator.paperHandoff()->noteId(), "n2");
    update(0.4, false, "n2"); // the same note keeps its hand-off, image and source
    EXPECT_EQ(coordinator.paperHandoff()->source(), source);
}

TEST_F(PaperHandoffTest, NoImageClearsTheHandoffAndEveryClearNotifies) {
    update(0.5);
    QSignalSpy changes(&coordinator, &ObservableObject::changed);
    coordinator.updatePaperHandoff(std::nullopt, "n1", source, 0.5, false);
    EXPECT_FALSE(coordinator.paperHandoff());
    coordinator.updatePaperHandoff(std::nullopt, "n1", source, 0.5, false);
    coordinator.setNewNoteBackdrop(std::nullopt, {});
    EXPECT_EQ(changes.count(), 3) << "setting none where there is none notifies too";
}

TEST_F(PaperHandoffTest, ClearsOnceAllThreeCompletionsArriveInAnyOrder) {
    coordinator.setPath({note("n1")});
    update(1, true);
    auto handoff = coordinator.paperHandoff();
    coordinator.setPaperHandoffDestination(QRectF(0, 0, 300, 400), false);
    EXPECT_EQ(handoff->expectedSize(), QSizeF(300, 400));
    EXPECT_FALSE(handoff->geometryAnimationComplete());
    handoff->setRenderComplete(true);
    coordinator.finishPaperHandoffIfComplete(handoff);
    coordinator.paperHandoffProgressAnimationFinished(QUuid::createUuid()); // another hand-off's
    EXPECT_FALSE(handoff->progressAnimationComplete());
    coordinator.paperHandoffProgressAnimationFinished(handoff->id());
    EXPECT_TRUE(coordinator.paperHandoff());
    clock.advance(240);
    EXPECT_TRUE(handoff->geometryAnimationComplete());
    EXPECT_FALSE(coordinator.paperHandoff());
}

TEST_F(PaperHandoffTest, OnlyTheNewestDestinationsAnimationCompletesTheGeometry) {
    coordinator.setPath({note("n1")});
    update(1, true);
    auto handoff = coordinator.paperHandoff();
    coordinator.setPaperHandoffDestination(QRectF(0, 0, 300, 400), false);
    handoff->setRenderComplete(true);
    QSignalSpy spy(handoff.get(), &ObservableObject::changed);
    coordinator.setPaperHandoffDestination(QRectF(0, 0, 300, 400), false); // the same: nothing
    EXPECT_EQ(spy.count(), 0);
    EXPECT_EQ(handoff->destinationGeneration(), 1u);
    clock.advance(100);
    coordinator.setPaperHandoffDestination(QRectF(5, 5, 300, 400), false); // moved, same size
    EXPECT_EQ(handoff->destinationGeneration(), 2u);
    EXPECT_TRUE(handoff->renderComplete());
    clock.advance(140); // the first animation ends: it belongs to an older destination
    EXPECT_FALSE(handoff->geometryAnimationComplete());
    clock.advance(100);
    EXPECT_TRUE(handoff->geometryAnimationComplete());
    coordinator.setPaperHandoffDestination(QRectF(5, 5, 320, 400), false); // resized
    EXPECT_FALSE(handoff->renderComplete());
}

TEST_F(PaperHandoffTest, UnderReducedMotionTheDestinationCompletesAtOnce) {
    UIEnvironment::shared().setReduceMotion(true);
    coordinator.setPath({note("n1")});
    update(1, true);
    coordinator.setPaperHandoffDestination(QRectF(0, 0, 300, 400), true);
    EXPECT_TRUE(coordinator.paperHandoff()->geometryAnimationComplete());
}

TEST_F(PaperHandoffTest, ThePathRuleKeepsTheHandoffOnlyUnderItsOwnNote) {
    coordinator.setPath({note("n1")});
    update(0.5);
    coordinator.setPath({note("n1")}); // an equal path runs the rule too, and keeps it
    EXPECT_TRUE(coordinator.paperHandoff());
    coordinator.navigate(Route::Settings{});
    EXPECT_FALSE(coordinator.paperHandoff());
    update(0.5);
    coordinator.setPath({note("n1")});
    update(0.5);
    coordinator.goBack();
    EXPECT_FALSE(coordinator.paperHandoff());
}

TEST_F(PaperHandoffTest, TheBackdropIsNewForEachPictureAndClearedWithoutOne) {
    coordinator.setNewNoteBackdrop(picture, QRectF(1, 2, 3, 4));
    auto first = coordinator.newNoteBackdrop();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->frame(), QRectF(1, 2, 3, 4));
    coordinator.setNewNoteBackdrop(picture, QRectF(1, 2, 3, 4));
    EXPECT_NE(coordinator.newNoteBackdrop()->id(), first->id());
    coordinator.setNewNoteBackdrop(std::nullopt, {});
    EXPECT_FALSE(coordinator.newNoteBackdrop());
}

} // namespace
} // namespace orvi
