#include "DraftDescription.h"
#include "MarkFixtures.h"
#include "OrviCore/Drawing/DrawingDraft.h"

#include <gtest/gtest.h>

namespace orvi {
namespace {

using fixtures::describe;
using fixtures::ink;
using fixtures::lineStroke;

DrawingDraft liveDraft() {
    DrawingDraft draft = DrawingDraft::of(Drawing{CanvasBackground::blank(), {ink("k", 0.9f)}})
                             .add(lineStroke("a", 0.1f))
                             .add(lineStroke("b", 0.3f));
    draft.liveSessionID = "live";
    draft.roomID = "room";
    return draft;
}

TEST(DrawingDraftHandover, ClearingMovesUnsealedMarksAsideUntilRedo) {
    const DrawingDraft cleared = liveDraft().clearPending();
    EXPECT_EQ(describe(cleared), "c=[k] p=[] u=[] r=[] d=[] s=[] l=-/- x=([a,b] live/room) e=-");
    EXPECT_TRUE(cleared.canRedo());
    EXPECT_FALSE(cleared.canUndo());
    EXPECT_EQ(cleared.clearPending(), cleared);
    EXPECT_EQ(describe(cleared.undo()), describe(cleared));
    EXPECT_EQ(describe(cleared.redo()), "c=[k] p=[a,b] u=[] r=[] d=[] s=[] l=live/room x=- e=-");
    EXPECT_EQ(fixtures::edits(cleared.redo().effectiveUndoLog()), "+a,+b");
    EXPECT_FALSE(cleared.add(lineStroke("c", 0.5f)).canRedo());
}

TEST(DrawingDraftHandover, ClearingKeepsSealedMarksAndTheLiveIds) {
    const DrawingDraft cleared = liveDraft().seal({"a"}).clearPending();
    EXPECT_EQ(describe(cleared), "c=[k] p=[a] u=[] r=[] d=[] s=[a] l=live/room x=([b] live/room) e=-");
    EXPECT_EQ(cleared.undo(), cleared);
    const DrawingDraft redone = cleared.redo();
    EXPECT_EQ(describe(redone), "c=[k] p=[a,b] u=[] r=[] d=[] s=[a] l=live/room x=- e=-");
    EXPECT_FALSE(redone.canRedo());
}

TEST(DrawingDraftHandover, SealingEmptiesTheLogsEvenWhenNothingIsSealed) {
    const DrawingDraft undone = liveDraft().undo();
    EXPECT_EQ(describe(undone.seal({"k"})), "c=[k] p=[a] u=[] r=[] d=[] s=[] l=live/room x=- e=-");
    EXPECT_EQ(describe(liveDraft().clearPending().seal({})), "c=[k] p=[] u=[] r=[] d=[] s=[] l=-/- x=- e=-");
    const DrawingDraft sealed = liveDraft().seal({"a", "b"});
    EXPECT_FALSE(sealed.hasUnsavedWork());
    EXPECT_FALSE(sealed.canUndo());
    EXPECT_EQ(sealed.visibleMarks(), liveDraft().visibleMarks());
    // An open gesture stays open.
    EXPECT_TRUE(liveDraft().beginErase().seal({"a"}).erasing());
}

TEST(DrawingDraftHandover, RebasingOntoTheNotesNewMarks) {
    const CanvasBackground paper = CanvasBackground::photo(*CanvasPhoto::make("paper", 30, 40, true));
    const DrawingDraft sealed = liveDraft().seal({"a"}).dismiss({"k"});
    EXPECT_EQ(describe(sealed), "c=[k] p=[a,b] u=[+a,+b,-(|k)] r=[] d=[k] s=[a] l=live/room x=- e=-");
    const DrawingDraft rebased = sealed.rebased({ink("k"), ink("a")}, paper);
    EXPECT_EQ(describe(rebased), "c=[k,a] p=[b] u=[+a,+b,-(|k)] r=[] d=[] s=[] l=live/room x=- e=-");
    EXPECT_EQ(rebased.background, paper);
    EXPECT_EQ(fixtures::edits(rebased.effectiveUndoLog()), "+b,-(|k)");
    EXPECT_EQ(describe(rebased.rebased({ink("b")}, paper)),
              "c=[b] p=[] u=[+a,+b,-(|k)] r=[] d=[] s=[] l=-/- x=- e=-");

    const DrawingDraft ontoNothing = sealed.rebased({}, paper);
    EXPECT_EQ(describe(ontoNothing), "c=[] p=[a,b] u=[+a,+b,-(|k)] r=[] d=[k] s=[a] l=live/room x=- e=-");
    EXPECT_EQ(ontoNothing.background, paper);
}

TEST(DrawingDraftHandover, RebasingEndsAnOpenGestureFirst) {
    const DrawingDraft open = liveDraft().beginErase().removeMarks({"b"});
    EXPECT_EQ(describe(open.rebased({ink("k")}, CanvasBackground::blank())),
              "c=[k] p=[a] u=[+a,+b,-(b@1|)] r=[] d=[] s=[] l=live/room x=- e=-");
}

TEST(DrawingDraftHandover, PostingStartsAFreshDraft) {
    DrawingDraft draft = DrawingDraft::of(Drawing{})
                             .add(lineStroke("s", 0.1f))
                             .add(lineStroke("b", 0.3f))
                             .add(lineStroke("c", 0.5f))
                             .seal({"s"})
                             .dismiss({"z"})
                             .beginErase();
    const DrawingDraft::Occasion occasion{"their-live", "their-room"};
    const DrawingDraft posted = draft.posting({ink("x"), ink("b")}, occasion);
    EXPECT_EQ(describe(posted), "c=[] p=[b,c,x] u=[] r=[] d=[] s=[] l=their-live/their-room x=- e=-");
    draft.liveSessionID = "own";
    EXPECT_EQ(draft.posting({}, occasion).liveSessionID, "own");
    EXPECT_EQ(draft.posting({}, occasion).roomID, "their-room");
}

TEST(DrawingDraftHandover, ABackgroundIsReplacedOnlyOnAnEmptyDraft) {
    const CanvasBackground red = CanvasBackground::colour(0xFFFF0000);
    EXPECT_FALSE(DrawingDraft::of(Drawing{CanvasBackground::blank(), {ink("k")}}).withBackground(red));
    EXPECT_FALSE(DrawingDraft::of(Drawing{}).add(lineStroke("a", 0.1f)).withBackground(red));
    const DrawingDraft undone = DrawingDraft::of(Drawing{}).add(lineStroke("a", 0.1f)).undo();
    const auto replaced = undone.withBackground(red);
    ASSERT_TRUE(replaced);
    EXPECT_EQ(replaced->background, red);
    EXPECT_EQ(replaced->redoLog(), undone.redoLog());
}

} // namespace
} // namespace orvi
