#include "DraftDescription.h"
#include "MarkFixtures.h"
#include "OrviCore/Drawing/DrawingDraft.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

namespace orvi {
namespace {

using fixtures::describe;
using fixtures::edits;
using fixtures::ink;
using fixtures::lineStroke;
using fixtures::Step;

void walk(DrawingDraft draft, const std::vector<Step>& steps) {
    for (const Step& step : steps) {
        const DrawingDraft input = draft;
        draft = step.apply(input);
        EXPECT_EQ(describe(draft), step.expected) << "after " << step.what;
    }
}

DrawingDraft pendingDraft(std::vector<Mark> pending, std::vector<DraftEdit> log = {}, IdSet sealed = {}) {
    return DrawingDraft(CanvasBackground::blank(), {}, std::move(pending), std::move(log), std::nullopt,
                        std::nullopt, {}, std::move(sealed));
}

DraftEdit erasedEntry(std::vector<IndexedMark> removed, IdSet dismissed = {}) {
    return DraftEdit::erased({std::move(removed), std::nullopt, std::nullopt, std::move(dismissed)});
}

Sticker picture(const std::string& id, float x = 0.5f) {
    return *fixtures::sticker(id, {x, 0.5f, {}, {}});
}

const DrawingDraft empty = DrawingDraft::of(Drawing{});

TEST(DrawingDraft, OfADrawingHasNothingToUndoRedoOrSave) {
    const DrawingDraft draft = DrawingDraft::of(
        Drawing{CanvasBackground::colour(0xFF112233), {ink("a"), Mark::image(picture("b")), ink("c")}});
    EXPECT_EQ(fixtures::ids(draft.visibleMarks()), "[a,b,c]");
    EXPECT_FALSE(draft.canUndo());
    EXPECT_FALSE(draft.canRedo());
    EXPECT_FALSE(draft.hasUnsavedWork());
    EXPECT_EQ(draft.aspectRatio(), CanvasAspectRatio::defaultRatio());
    EXPECT_EQ(draft.undo(), draft);
    EXPECT_EQ(draft.redo(), draft);
}

TEST(DrawingDraft, EffectiveUndoLogPrunesAndCoversPendingMarks) {
    const Mark a = ink("a"), b = ink("b"), m = ink("m");
    const Mark a2 = Mark::ink(lineStroke("a", 0.7f));
    struct Case {
        std::string what;
        DrawingDraft draft;
        std::string effective;
        bool canUndo;
    };
    const std::vector<Case> cases{
        {"pending marks without entries", pendingDraft({a, b}), "+a,+b", true},
        {"every pending mark sealed", pendingDraft({a, b}, {}, {"a", "b"}), "", false},
        {"a mark that left", pendingDraft({a}, {DraftEdit::added(m), DraftEdit::added(a)}), "+a", true},
        {"a mark that left through a recorded erase",
         pendingDraft({a}, {DraftEdit::added(m), DraftEdit::added(a), erasedEntry({{0, m}})}),
         "+m,+a,-(m@0|)", true},
        {"a group with one mark left",
         pendingDraft({b}, {DraftEdit::grouped({DraftEdit::added(a), DraftEdit::added(b)})}), "{+b}", true},
        {"a group with none left",
         pendingDraft({m}, {DraftEdit::grouped({DraftEdit::added(a), DraftEdit::added(b)})}), "+m", true},
        {"only an erase", pendingDraft({}, {erasedEntry({}, {"x"})}), "-(|x)", true},
        {"a change is kept by the id after it", pendingDraft({a2}, {DraftEdit::changed(b, a2)}), "+a,~a",
         true},
        {"a pending mark with an entry in a group is covered",
         pendingDraft({a, b}, {DraftEdit::grouped({DraftEdit::added(b)})}), "+a,{+b}", true},
        {"sealed marks are not covered", pendingDraft({a, b}, {}, {"a"}), "+b", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(edits(c.draft.effectiveUndoLog()), c.effective) << c.what;
        EXPECT_EQ(c.draft.canUndo(), c.canUndo) << c.what;
    }
}

TEST(DrawingDraft, EqualityTakesSetsAsSetsAndListsInOrder) {
    const Mark a = ink("a"), b = ink("b");
    const auto withSets = [&](IdSet dismissed, IdSet sealed) {
        return DrawingDraft(CanvasBackground::blank(), {}, {a, b}, {}, "live", "room", std::move(dismissed),
                            std::move(sealed));
    };
    EXPECT_EQ(withSets({"x", "y"}, {"a", "b"}), withSets({"y", "x"}, {"b", "a"}));
    EXPECT_NE(withSets({"x"}, {}), withSets({}, {}));
    EXPECT_NE(pendingDraft({a, b}), pendingDraft({b, a}));
}

TEST(DrawingDraft, AddingChangingAndGrouping) {
    const Sticker s = picture("s");
    const Sticker moved = picture("s", 0.25f);
    walk(empty, {
                    {"add a", [](auto& d) { return d.add(lineStroke("a", 0.1f)); },
                     "c=[] p=[a] u=[+a] r=[] d=[] s=[] l=-/- x=- e=-"},
                    {"add a stroke without points", [](auto& d) { return d.add(*fixtures::stroke("e", {})); },
                     "c=[] p=[a] u=[+a] r=[] d=[] s=[] l=-/- x=- e=-"},
                    {"add s", [&](auto& d) { return d.add(s); },
                     "c=[] p=[a,s] u=[+a,+s] r=[] d=[] s=[] l=-/- x=- e=-"},
                    {"change s", [&](auto& d) { return d.change(moved); },
                     "c=[] p=[a,s] u=[+a,+s,~s] r=[] d=[] s=[] l=-/- x=- e=-"},
                    {"change s to itself", [&](auto& d) { return d.change(moved); },
                     "c=[] p=[a,s] u=[+a,+s,~s] r=[] d=[] s=[] l=-/- x=- e=-"},
                    {"change a sticker that is not pending", [&](auto& d) { return d.change(picture("z")); },
                     "c=[] p=[a,s] u=[+a,+s,~s] r=[] d=[] s=[] l=-/- x=- e=-"},
                    {"group 1", [](auto& d) { return d.groupLastEdits(1); },
                     "c=[] p=[a,s] u=[+a,+s,~s] r=[] d=[] s=[] l=-/- x=- e=-"},
                    {"group 4", [](auto& d) { return d.groupLastEdits(4); },
                     "c=[] p=[a,s] u=[+a,+s,~s] r=[] d=[] s=[] l=-/- x=- e=-"},
                    {"group 2", [](auto& d) { return d.groupLastEdits(2); },
                     "c=[] p=[a,s] u=[+a,{+s,~s}] r=[] d=[] s=[] l=-/- x=- e=-"},
                    {"group over a group", [](auto& d) { return d.groupLastEdits(2); },
                     "c=[] p=[a,s] u=[+a,{+s,~s}] r=[] d=[] s=[] l=-/- x=- e=-"},
                    {"undo the group", [](auto& d) { return d.undo(); },
                     "c=[] p=[a] u=[+a] r=[{+s,~s}] d=[] s=[] l=-/- x=- e=-"},
                    {"redo the group", [](auto& d) { return d.redo(); },
                     "c=[] p=[a,s] u=[+a,{+s,~s}] r=[] d=[] s=[] l=-/- x=- e=-"},
                    {"recolour a", [](auto& d) { return d.recolorPending("a", 0xFF0000FF); },
                     "c=[] p=[a,s] u=[+a,{+s,~s},~a] r=[] d=[] s=[] l=-/- x=- e=-"},
                    {"recolour a to its colour", [](auto& d) { return d.recolorPending("a", 0xFF0000FF); },
                     "c=[] p=[a,s] u=[+a,{+s,~s},~a] r=[] d=[] s=[] l=-/- x=- e=-"},
                    {"recolour the sticker", [](auto& d) { return d.recolorPending("s", 0xFF0000FF); },
                     "c=[] p=[a,s] u=[+a,{+s,~s},~a] r=[] d=[] s=[] l=-/- x=- e=-"},
                    {"remove s", [](auto& d) { return d.removeMarks({"s"}); },
                     "c=[] p=[a] u=[+a,{+s,~s},~a,-(s@1|)] r=[] d=[] s=[] l=-/- x=- e=-"},
                    {"group over an erase", [](auto& d) { return d.groupLastEdits(2); },
                     "c=[] p=[a] u=[+a,{+s,~s},~a,-(s@1|)] r=[] d=[] s=[] l=-/- x=- e=-"},
                });
}

TEST(DrawingDraft, GroupedChangeIsUndoneAndRedoneInOneStep) {
    const Sticker s = picture("s");
    const Sticker moved = picture("s", 0.25f);
    const DrawingDraft grouped = empty.add(s).change(moved).groupLastEdits(2);
    EXPECT_EQ(grouped.pending(), std::vector{Mark::image(moved)});
    const DrawingDraft undone = grouped.undo();
    EXPECT_TRUE(undone.pending().empty());
    EXPECT_FALSE(undone.canUndo());
    EXPECT_EQ(undone.redo().pending(), std::vector{Mark::image(moved)});
}

TEST(DrawingDraft, AddingStoresTheSyntheticEntriesFirst) {
    EXPECT_EQ(edits(pendingDraft({ink("a"), ink("b")}).add(lineStroke("c", 0.5f)).undoLog()), "+a,+b,+c");
}

TEST(DrawingDraft, AddingRecordsAnOpenEraseFirst) {
    const DrawingDraft open = pendingDraft({ink("a", 0.1f), ink("b", 0.3f)}).beginErase().removeMarks({"b"});
    EXPECT_EQ(describe(open.add(lineStroke("c", 0.5f))),
              "c=[] p=[a,c] u=[+a,-(b@1|),+c] r=[] d=[] s=[] l=-/- x=- e=-");
    // A stroke without points is not added and leaves the gesture open.
    EXPECT_EQ(open.add(*fixtures::stroke("e", {})), open);
}

TEST(DrawingDraft, DuplicateIdsAreChangedAndRecolouredTogether) {
    const Sticker first = picture("s", 0.2f), second = picture("s", 0.8f), moved = picture("s", 0.5f);
    const DrawingDraft twice = empty.add(first).add(second);
    EXPECT_EQ(twice.change(moved).pending(), (std::vector{Mark::image(moved), Mark::image(moved)}));

    const Stroke line = lineStroke("a", 0.1f), other = lineStroke("a", 0.9f);
    const DrawingDraft strokes = empty.add(line).add(other);
    const Mark recoloured = Mark::ink(line.withColor(0xFF00FF00));
    EXPECT_EQ(strokes.recolorPending("a", 0xFF00FF00).pending(), (std::vector{recoloured, recoloured}));
}

TEST(DrawingDraft, RecolouringRecordsOnlyRealChanges) {
    const Fill fill = *fixtures::fill("f", 2, 2, {true});
    const Stroke glitter = *Stroke::make("g", "user", "device", DrawingTool::glitter, 0xFFFF0000, 0.02f,
                                         {{0.5f, 0.5f, {}, {}}}, 2, {0xFFFF0000, 0xFF00FF00}, {});
    const Stroke eraser = *fixtures::stroke("r", {{0.5f, 0.5f, {}, {}}}, DrawingTool::eraser);
    const DrawingDraft draft = empty.add(fill).add(glitter).add(eraser).add(*fixtures::restyle("y", "f", 1));

    const DrawingDraft fillRecoloured = draft.recolorPending("f", 0xFF0000FF);
    EXPECT_EQ(fillRecoloured.undoLog().back(),
              DraftEdit::changed(Mark::fill(fill), Mark::fill(fill.withColor(0xFF0000FF))));
    EXPECT_EQ(draft.recolorPending("f", fill.colorARGB), draft);
    // The glitter colours go even at the same colour, so that is a change.
    EXPECT_EQ(edits(draft.recolorPending("g", glitter.colorARGB).undoLog()), "+f,+g,+r,+y,~g");
    EXPECT_EQ(draft.recolorPending("r", 0xFF0000FF), draft);
    EXPECT_EQ(draft.recolorPending("y", 0xFF0000FF), draft);
    EXPECT_EQ(draft.seal({"f"}).recolorPending("f", 0xFF0000FF), draft.seal({"f"}));
}

TEST(DrawingDraft, UndoAndRedoWalkTheLogs) {
    walk(empty,
         {
             {"add a", [](auto& d) { return d.add(lineStroke("a", 0.1f)); },
              "c=[] p=[a] u=[+a] r=[] d=[] s=[] l=-/- x=- e=-"},
             {"add b", [](auto& d) { return d.add(lineStroke("b", 0.3f)); },
              "c=[] p=[a,b] u=[+a,+b] r=[] d=[] s=[] l=-/- x=- e=-"},
             {"undo", [](auto& d) { return d.undo(); }, "c=[] p=[a] u=[+a] r=[+b] d=[] s=[] l=-/- x=- e=-"},
             {"undo", [](auto& d) { return d.undo(); }, "c=[] p=[] u=[] r=[+b,+a] d=[] s=[] l=-/- x=- e=-"},
             {"undo with nothing left", [](auto& d) { return d.undo(); },
              "c=[] p=[] u=[] r=[+b,+a] d=[] s=[] l=-/- x=- e=-"},
             {"redo", [](auto& d) { return d.redo(); }, "c=[] p=[a] u=[+a] r=[+b] d=[] s=[] l=-/- x=- e=-"},
             {"add c", [](auto& d) { return d.add(lineStroke("c", 0.5f)); },
              "c=[] p=[a,c] u=[+a,+c] r=[] d=[] s=[] l=-/- x=- e=-"},
             {"redo with nothing undone", [](auto& d) { return d.redo(); },
              "c=[] p=[a,c] u=[+a,+c] r=[] d=[] s=[] l=-/- x=- e=-"},
         });
}

TEST(DrawingDraft, UndoOfAnEraseReinsertsAtFormerPositions) {
    const DrawingDraft abc =
        empty.add(lineStroke("a", 0.1f)).add(lineStroke("b", 0.3f)).add(lineStroke("c", 0.5f));
    walk(abc, {
                  {"erase b",
                   [](auto& d) {
                       return d.erase({0.5f, 0.3f, {}, {}}, 0.01f);
                   },
                   "c=[] p=[a,c] u=[+a,+b,+c,-(b@1|)] r=[] d=[] s=[] l=-/- x=- e=-"},
                  {"undo", [](auto& d) { return d.undo(); },
                   "c=[] p=[a,b,c] u=[+a,+b,+c] r=[-(b@1|)] d=[] s=[] l=-/- x=- e=-"},
              });
    walk(abc, {
                  {"remove b and c",
                   [](auto& d) {
                       return d.removeMarks({"b", "c"});
                   },
                   "c=[] p=[a] u=[+a,+b,+c,-(b@1,c@2|)] r=[] d=[] s=[] l=-/- x=- e=-"},
                  {"undo", [](auto& d) { return d.undo(); },
                   "c=[] p=[a,b,c] u=[+a,+b,+c] r=[-(b@1,c@2|)] d=[] s=[] l=-/- x=- e=-"},
                  {"redo", [](auto& d) { return d.redo(); },
                   "c=[] p=[a] u=[+a,+b,+c,-(b@1,c@2|)] r=[] d=[] s=[] l=-/- x=- e=-"},
              });
}

TEST(DrawingDraft, UndoOfAnEraseRestoresTheLiveIds) {
    DrawingDraft draft = empty.add(lineStroke("a", 0.1f));
    draft.liveSessionID = "live";
    draft.roomID = "room";
    walk(draft, {
                    {"remove a", [](auto& d) { return d.removeMarks({"a"}); },
                     "c=[] p=[] u=[+a,-(a@0|)] r=[] d=[] s=[] l=-/- x=- e=-"},
                    {"undo", [](auto& d) { return d.undo(); },
                     "c=[] p=[a] u=[+a] r=[-(a@0|)] d=[] s=[] l=live/room x=- e=-"},
                    {"redo", [](auto& d) { return d.redo(); },
                     "c=[] p=[] u=[+a,-(a@0|)] r=[] d=[] s=[] l=-/- x=- e=-"},
                });
}

TEST(DrawingDraft, UndoTakesTheNewestEntryWhateverTheMarkOrder) {
    const Mark a = ink("a", 0.1f), b = ink("b", 0.3f);
    walk(
        pendingDraft({a, b}, {DraftEdit::added(b), DraftEdit::added(a)}),
        {
            {"undo", [](auto& d) { return d.undo(); }, "c=[] p=[b] u=[+b] r=[+a] d=[] s=[] l=-/- x=- e=-"},
            {"redo", [](auto& d) { return d.redo(); }, "c=[] p=[b,a] u=[+b,+a] r=[] d=[] s=[] l=-/- x=- e=-"},
        });
}

TEST(DrawingDraft, UndoRevertsAnOpenGestureAsAWhole) {
    const DrawingDraft open = empty.add(lineStroke("a", 0.1f))
                                  .add(lineStroke("b", 0.3f))
                                  .beginErase()
                                  .removeMarks({"a"})
                                  .removeMarks({"b"});
    EXPECT_EQ(describe(open.undo()), "c=[] p=[a,b] u=[+a,+b] r=[-(a@0,b@1|)] d=[] s=[] l=-/- x=- e=-");
}

TEST(DrawingDraft, ReinsertingAppendsBeyondTheEndAndSkipsPresentMarks) {
    const Mark a = ink("a", 0.1f), x = ink("x", 0.3f), y = ink("y", 0.5f);
    // Positions from a damaged file: one far beyond the list, one negative.
    const DrawingDraft draft = pendingDraft({a}, {erasedEntry({{10, x}, {0, a}, {-3, y}})});
    EXPECT_EQ(fixtures::ids(draft.undo().pending()), "[y,a,x]");
}

// Each edit returns a draft that remembers whether its undo log needs pruning; a copy forgets. Long
// walks of mixed edits (few ids, so they clash, come back and get sealed) must give the same drafts
// either way.
TEST(DrawingDraft, EditsOnAnEditedDraftMatchEditsOnItsCopy) {
    using Edit = std::function<DrawingDraft(const DrawingDraft&, std::mt19937&)>;
    const auto id = [](std::mt19937& random) {
        return std::string(1, static_cast<char>('a' + random() % 4));
    };
    const auto at = [](std::mt19937& random) { return static_cast<float>(random() % 10) / 10; };
    const std::vector<std::pair<std::string, Edit>> edits{
        {"add stroke",
         [&](const DrawingDraft& d, std::mt19937& r) { return d.add(lineStroke(id(r), at(r))); }},
        {"add sticker", [&](const DrawingDraft& d, std::mt19937& r) { return d.add(picture(id(r), at(r))); }},
        {"change sticker",
         [&](const DrawingDraft& d, std::mt19937& r) { return d.change(picture(id(r), at(r))); }},
        {"recolour",
         [&](const DrawingDraft& d, std::mt19937& r) { return d.recolorPending(id(r), 0xFF000000 | r()); }},
        {"undo", [](const DrawingDraft& d, std::mt19937&) { return d.undo(); }},
        {"undo", [](const DrawingDraft& d, std::mt19937&) { return d.undo(); }},
        {"redo", [](const DrawingDraft& d, std::mt19937&) { return d.redo(); }},
        {"group", [](const DrawingDraft& d, std::mt19937& r) { return d.groupLastEdits(2 + r() % 2); }},
        {"erase",
         [&](const DrawingDraft& d, std::mt19937& r) {
             return d.erase({0.5f, at(r), {}, {}}, 0.05f);
         }},
        {"remove", [&](const DrawingDraft& d, std::mt19937& r) { return d.removeMarks({id(r)}); }},
        {"seal", [&](const DrawingDraft& d, std::mt19937& r) { return d.seal({id(r)}); }},
        {"clear", [](const DrawingDraft& d, std::mt19937& r) { return r() % 4 == 0 ? d.clearPending() : d; }},
    };
    for (const uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) {
        std::mt19937 random(seed);
        DrawingDraft draft = empty;
        for (int step = 0; step < 400; ++step) {
            const auto& [what, edit] = edits[random() % edits.size()];
            std::mt19937 again = random;
            const DrawingDraft copy = draft;
            DrawingDraft next = edit(draft, random);
            const DrawingDraft expected = edit(copy, again);
            ASSERT_EQ(describe(next), describe(expected))
                << what << " at step " << step << " of seed " << seed;
            ASSERT_EQ(next, expected);
            draft = std::move(next);
        }
    }
}

} // namespace
} // namespace orvi
