#include "DraftDescription.h"
#include "MarkFixtures.h"
#include "OrviCore/Drawing/DrawingDraft.h"
#include "OrviCore/Drawing/EraserLayers.h"

#include <gtest/gtest.h>

namespace orvi {
namespace {

using fixtures::describe;
using fixtures::lineStroke;

const NormalizedPoint onB{0.5f, 0.3f, {}, {}};
const NormalizedPoint onC{0.5f, 0.5f, {}, {}};

DrawingDraft abc() {
    return DrawingDraft::of(Drawing{CanvasBackground::blank(), {fixtures::ink("k", 0.9f)}})
        .add(lineStroke("a", 0.1f))
        .add(lineStroke("b", 0.3f))
        .add(lineStroke("c", 0.5f));
}

TEST(DrawingDraftErasing, AGestureCollectsItsRemovalsIntoOneEntry) {
    const DrawingDraft open = abc().beginErase();
    EXPECT_EQ(describe(open), "c=[k] p=[a,b,c] u=[+a,+b,+c] r=[] d=[] s=[] l=-/- x=- e=([a,b,c] [] [])");
    EXPECT_EQ(open.beginErase(), open);
    const DrawingDraft erasedTwice = open.erase(onC, 0.01f).erase(onB, 0.01f).dismiss({"k"});
    EXPECT_EQ(describe(erasedTwice),
              "c=[k] p=[a] u=[+a,+b,+c] r=[] d=[k] s=[] l=-/- x=- e=([a,b,c] [b,c] [k])");
    EXPECT_EQ(describe(erasedTwice.endErase()),
              "c=[k] p=[a] u=[+a,+b,+c,-(b@1,c@2|k)] r=[] d=[k] s=[] l=-/- x=- e=-");
}

TEST(DrawingDraftErasing, AGestureThatDidNothingLeavesNoTrace) {
    const DrawingDraft draft = abc();
    EXPECT_EQ(draft.beginErase().endErase(), draft);
    EXPECT_EQ(draft.erase({0.5f, 0.2f, {}, {}}, 0.01f), draft);
    EXPECT_EQ(draft.removeMarks({"k", "nothing"}), draft);
    EXPECT_EQ(draft.endErase(), draft);
}

TEST(DrawingDraftErasing, ErasingEmptiesTheRedoLogAndTheClearedContribution) {
    const DrawingDraft undone = abc().undo();
    EXPECT_TRUE(undone.canRedo());
    EXPECT_FALSE(undone.erase(onB, 0.01f).canRedo());
    EXPECT_TRUE(abc().clearPending().canRedo());
    EXPECT_FALSE(abc().clearPending().dismiss({"k"}).canRedo());
}

TEST(DrawingDraftErasing, OnlyStrokesAndFillsAreErased) {
    const auto shape = PlacedShape::make(ShapeKind::rectangle, 0xFF000000, 0.05f, 0);
    const Sticker picture = *fixtures::sticker("p", onC);
    const Sticker shaped = *fixtures::sticker("s", onC, 0.4f, 1, 0, shape);
    const Sticker text =
        *Sticker::make("t", "user", "device", "", onC, 0.4f, 0, 1,
                       WrittenText("hello", RevisionWire::TextFont::classic, 0xFF000000, {}), {}, {});
    const DrawingDraft draft = DrawingDraft::of(Drawing{}).add(picture).add(shaped).add(text).add(
        *fixtures::restyle("r", "p", 0xFF00FF00));
    EXPECT_EQ(draft.erase(onC, 0.2f), draft);
}

TEST(DrawingDraftErasing, FillsAreMeasuredWithTheCanvasAspectRatio) {
    // One painted cell at the top of a 10 x 10 grid: rows 0 to 0.1. The point lies 0.025 below it,
    // which on a 3:4 canvas counts as 0.0333 in canvas widths.
    std::vector<bool> cells(100, false);
    cells[5] = true;
    const Fill fill = *fixtures::fill("f", 10, 10, cells);
    const NormalizedPoint below{0.55f, 0.125f, {}, {}};
    const DrawingDraft portrait = DrawingDraft::of(Drawing{}).add(fill);
    EXPECT_EQ(portrait.erase(below, 0.03f), portrait);
    EXPECT_TRUE(portrait.erase(below, 0.034f).pending().empty());
    const DrawingDraft square =
        DrawingDraft::of(Drawing{CanvasBackground::photo(*CanvasPhoto::make("p", 100, 100, false)), {}})
            .add(fill);
    EXPECT_TRUE(square.erase(below, 0.03f).pending().empty());
}

TEST(DrawingDraftErasing, DismissingMarksOutsideThePendingList) {
    const DrawingDraft draft = abc();
    const DrawingDraft dismissed = draft.dismiss({"k"});
    EXPECT_EQ(describe(dismissed), "c=[k] p=[a,b,c] u=[+a,+b,+c,-(|k)] r=[] d=[k] s=[] l=-/- x=- e=-");
    EXPECT_EQ(dismissed.dismiss({"k"}), dismissed);
    EXPECT_EQ(describe(dismissed.undo()), "c=[k] p=[a,b,c] u=[+a,+b,+c] r=[-(|k)] d=[] s=[] l=-/- x=- e=-");
    EXPECT_EQ(describe(dismissed.undo().redo()), describe(dismissed));

    const std::vector<Stroke> handedOver{lineStroke("h1", 0.3f), lineStroke("h2", 0.7f)};
    EXPECT_EQ(describe(draft.eraseHandedOver(handedOver, onB, 0.01f)),
              "c=[k] p=[a,b,c] u=[+a,+b,+c,-(|h1)] r=[] d=[h1] s=[] l=-/- x=- e=-");
    EXPECT_EQ(draft.eraseHandedOver(handedOver, onC, 0.01f), draft);
}

TEST(EraserLayers, TakeOneLayerAtATime) {
    const std::vector<Mark> marks{fixtures::ink("a"), fixtures::ink("b"), fixtures::ink("c")};
    const auto all = [](const Mark&) { return true; };
    const auto taken = EraserLayers::take(marks, {}, false, all);
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->top.id(), "c");
    EXPECT_EQ(fixtures::ids(taken->covered), "[b,a]");
    EXPECT_FALSE(EraserLayers::take(marks, {"c"}, false, all));
    EXPECT_EQ(EraserLayers::take(marks, {"c"}, true, all)->top.id(), "c");
    EXPECT_EQ(EraserLayers::take(marks, {"c"}, false, [](const Mark& m) { return m.id() != "c"; })->top.id(),
              "b");
    EXPECT_FALSE(EraserLayers::take(marks, {}, true, [](const Mark&) { return false; }));
}

TEST(EraserLayers, StillAtUsesThirtyTwoBitDistances) {
    const NormalizedPoint at{0.5f, 0.5f, 0.2f, 10};
    EXPECT_TRUE(EraserLayers::stillAt(at, {0.5f, 0.511f, {}, {}}, EraserLayers::holdSlop));
    EXPECT_FALSE(EraserLayers::stillAt(at, {0.5f, 0.512f, {}, {}}, EraserLayers::holdSlop));
    EXPECT_FALSE(EraserLayers::stillAt(at, {0.5f, 0.513f, {}, {}}, EraserLayers::holdSlop));
    EXPECT_EQ(EraserLayers::holdMillis, 300);
}

} // namespace
} // namespace orvi
