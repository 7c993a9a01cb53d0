#include "tests/Orvi/Canvas/Model/CanvasTesting.h"

#include "Orvi/Canvas/Model/PaperColourName.h"
#include "Orvi/Concurrency/CancellableSleep.h"
#include "OrviCore/Drawing/Brushes.h"

#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>

using namespace orvi;
using namespace orvi::testing;

namespace {

using Event = CanvasInputEvent;

struct NoPoster : KeepingPosts<NewNotePoster> {
    QCoro::Task<std::optional<EntityID<ConversationKind>>> post(DrawingDraft, CanvasTarget,
                                                                std::optional<EntityID<NoteKind>>) override {
        co_return std::nullopt;
    }
    std::optional<NewNoteFailure> failedAttempt(const std::string&) const override { return std::nullopt; }
};

const CanvasTarget conversation = CanvasTarget::conversation(EntityID<ConversationKind>("c1"));

std::vector<Event> strokeEvents(float y = 0.5F) {
    return {Event::begin({0.1F, y, std::nullopt, 0}),
            Event::extend({{0.2F, y, std::nullopt, 16}, {0.3F, y, std::nullopt, 32}}),
            Event::extend({{0.4F, y, std::nullopt, 48}}), Event::end()};
}

class CanvasModelTest : public CanvasStoreTest {
  protected:
    std::unique_ptr<CanvasModel> makeModel(CanvasTarget target = conversation,
                                           std::optional<NewNoteStart> start = NewNoteStart::Paper{
                                               0xFFFFFFFF}) {
        auto model = std::make_unique<CanvasModel>(
            CanvasAuthor{"user", "device"}, std::move(target), std::move(start),
            CanvasModel::Services{
                drafts, std::make_shared<NoPoster>(), std::make_shared<NoContributions>(), {}});
        model->setup().setUsage(std::make_shared<CanvasUsage>(
            statistics, [] { return std::chrono::system_clock::time_point(); },
            std::chrono::system_clock::time_point()));
        return model;
    }
    // A canvas opened on white paper, with its start saved.
    std::unique_ptr<CanvasModel> openModel(CanvasTarget target = conversation) {
        auto model = makeModel(std::move(target));
        QCoro::waitFor(model->opening().open());
        settle(*model);
        return model;
    }

    std::shared_ptr<RecordedUsage> statistics = std::make_shared<RecordedUsage>();
};

TEST(CanvasTarget, DraftKeysAndPaperNames) {
    EXPECT_EQ(conversation.draftKey(), "draft:c1");
    EXPECT_EQ(CanvasTarget::peer(EntityID<UserKind>("u7")).draftKey(), "peer:u7");
    EXPECT_EQ(CanvasTarget::note(EntityID<NoteKind>("N-1")).draftKey(), "N-1");
    EXPECT_EQ(CanvasTarget::scratch().draftKey(), "scratch");
    EXPECT_EQ(paperColourNameKey(0xFF1B1B1F), "paper_dark");
    EXPECT_EQ(paperColourNameKey(0xFFFFF4C2), "paper_yellow");
    EXPECT_EQ(paperColourNameKey(0xFFFFFFFF), "paper_white");
    EXPECT_EQ(paperColourNameKey(0xFFFFFFFE), "paper_custom");
}

TEST(CanvasModel, OnlyACanvasWithNothingToReadStartsLoaded) {
    struct Case {
        CanvasTarget target;
        bool withDrafts;
        bool withContributions;
        bool loaded;
    };
    auto drafts = std::make_shared<LoggingDrafts>(nullptr);
    auto note = CanvasTarget::note(EntityID<NoteKind>("n1"));
    for (const auto& [target, withDrafts, withContributions, loaded] : std::vector<Case>{
             {conversation, false, false, false},
             {CanvasTarget::peer(EntityID<UserKind>("u1")), false, false, false},
             {CanvasTarget::scratch(), false, false, true},
             {CanvasTarget::scratch(), true, false, false},
             {note, false, false, true},
             {note, false, true, false},
         }) {
        CanvasModel::Services services;
        if (withDrafts) {
            services.drafts = drafts;
        }
        if (withContributions) {
            services.contributions = std::make_shared<NoContributions>();
        }
        CanvasModel model({"u", "d"}, target, std::nullopt, services);
        EXPECT_EQ(model.document().loaded(), loaded) << target.draftKey() << withDrafts << withContributions;
    }
}

TEST_F(CanvasModelTest, OpeningAppliesTheSavedDraftElseTheStart) {
    auto fresh = makeModel(conversation, NewNoteStart::Paper{0xFF1B1B1F});
    QCoro::waitFor(fresh->opening().open());
    EXPECT_TRUE(fresh->document().loaded());
    EXPECT_EQ(fresh->document().draft().background, CanvasBackground::colour(0xFF1B1B1F));
    EXPECT_EQ(fresh->tools().colorARGB(), 0xFFFFFFFFU); // white ink on dark paper
    settle(*fresh);
    EXPECT_EQ(savedDraft("draft:c1"), fresh->document().draft());

    auto reopened = makeModel(conversation, NewNoteStart::Camera{});
    QCoro::waitFor(reopened->opening().open());
    EXPECT_EQ(reopened->document().draft(), fresh->document().draft());
    EXPECT_EQ(reopened->document().revision(), 1);
    EXPECT_FALSE(reopened->starts().choosingStart());

    auto asking = makeModel(CanvasTarget::peer(EntityID<UserKind>("u1")), NewNoteStart::Camera{});
    QCoro::waitFor(asking->opening().open());
    EXPECT_TRUE(asking->starts().choosingStart());
    auto scratch = makeModel(CanvasTarget::scratch(), std::nullopt);
    QCoro::waitFor(scratch->opening().open());
    EXPECT_TRUE(scratch->document().loaded());
    EXPECT_FALSE(scratch->starts().choosingStart());
    EXPECT_EQ(scratch->document().revision(), 0);
}

TEST_F(CanvasModelTest, AnUnreadableSavedDraftOpensEmptyAndAFailedReadIsASaveError) {
    ASSERT_TRUE(QCoro::waitFor(storage->saveDraft(DraftRecord{"scratch", "not an envelope", 1})));
    auto model = makeModel(CanvasTarget::scratch(), std::nullopt);
    QCoro::waitFor(model->opening().open());
    EXPECT_TRUE(model->document().loaded());
    EXPECT_EQ(model->document().revision(), 0);
    EXPECT_FALSE(model->document().saveError());

    drafts->failReads = true;
    auto failed = makeModel();
    QCoro::waitFor(failed->opening().open());
    EXPECT_EQ(failed->document().saveError(), StorageError::diskFull());
    EXPECT_TRUE(failed->document().loaded());
    EXPECT_EQ(failed->document().draft().background, CanvasBackground::colour(0xFFFFFFFF));
}

TEST_F(CanvasModelTest, EqualValuesNotifyNobodyButCountersAlwaysDo) {
    auto model = openModel();
    QSignalSpy changes(model.get(), &ObservableObject::changed);
    model->tools().setColorARGB(model->tools().colorARGB());
    model->tools().setWidth(model->tools().width());
    model->document().replaceDraft(model->document().draft());
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(model->document().revision(), 1);

    model->handleInput({Event::view(1, 0, 0)});
    EXPECT_EQ(changes.count(), 0);
    model->handleInput({Event::view(2, 0.1F, 0)});
    EXPECT_EQ(changes.count(), 2); // scale and panX, each its own change

    // A part's real change is the model's change, once.
    model->tools().setColorARGB(0xFF00AA00);
    model->comments().setOpensWithComments(true);
    model->comments().setOpensWithComments(true);
    EXPECT_EQ(changes.count(), 4);
}

TEST_F(CanvasModelTest, AStrokeKeepsTheInkOfItsBeginAndIsSavedAndCounted) {
    auto model = openModel();
    model->tools().selectTool(DrawingTool::pen);
    auto events = strokeEvents();
    model->handleInput({events[0], events[1]});
    EXPECT_TRUE(model->ink().drawingLine());
    EXPECT_FALSE(model->posts().canPost());
    ASSERT_TRUE(model->ink().strokeInProgress());
    auto drawingID = model->ink().strokeInProgress()->strokeID;
    EXPECT_EQ(drawingID, model->ink().inProgressID());
    model->tools().setColorARGB(0xFF00FF00);
    model->tools().setWidth(0.2F);
    model->handleInput({events[2]});
    // What is painted while drawing is the smoother's latest picture of every sample so far.
    StrokeSmoother reference(*Brushes::current(DrawingTool::pen).smoothing,
                             LoopClosureAssist::make(0.025F, 0.75F));
    for (const auto& event : std::span(events).first(3)) {
        if (const auto* begin = std::get_if<Event::Begin>(&event.event)) {
            reference.add(begin->point);
        } else {
            for (const auto& point : std::get<Event::Extend>(event.event).points) {
                reference.add(point);
            }
        }
    }
    ASSERT_TRUE(model->ink().strokeInProgress());
    EXPECT_EQ(model->ink().strokeInProgress()->points, reference.points());
    EXPECT_EQ(model->ink().strokeInProgress()->colorARGB, 0xFF1B1B1FU);
    model->handleInput({events[3]});

    EXPECT_FALSE(model->ink().drawingLine());
    EXPECT_FALSE(model->ink().strokeInProgress());
    ASSERT_EQ(model->document().draft().pending().size(), 1U);
    const auto* stroke = model->document().draft().pending().front().ink();
    ASSERT_TRUE(stroke);
    EXPECT_EQ(stroke->strokeID, drawingID);
    EXPECT_EQ(stroke->points, reference.points());
    EXPECT_EQ(stroke->tool, DrawingTool::pen);
    EXPECT_EQ(stroke->colorARGB, 0xFF1B1B1FU);
    EXPECT_EQ(stroke->width, Brushes::current(DrawingTool::pen).defaultWidth);
    EXPECT_EQ(stroke->points.size(), 4U);
    EXPECT_EQ(stroke->authorUserID, "user");
    EXPECT_EQ(model->document().revision(), 2);
    EXPECT_TRUE(model->posts().canPost());
    EXPECT_EQ(statistics->counters["strokes"], 1);
    settle(*model);
    EXPECT_EQ(savedDraft("draft:c1"), model->document().draft());
}

TEST_F(CanvasModelTest, TheTailCoversThePointsThatMayStillMove) {
    auto model = openModel();
    model->handleInput({Event::begin({0.1F, 0.1F, std::nullopt, 0})});
    auto tail = model->ink().formingTail();
    ASSERT_TRUE(tail);
    EXPECT_EQ(tail->id, model->ink().inProgressID());
    EXPECT_EQ(tail->from, 0);
    EXPECT_EQ(model->ink().tailBounds(model->ink().inProgressID(), 0), tail->bounds);
    EXPECT_FALSE(model->ink().tailBounds(model->ink().inProgressID(), 1));
    EXPECT_FALSE(model->ink().tailBounds("another stroke", 0));
    model->handleInput({Event::cancel()});
    EXPECT_FALSE(model->ink().formingTail());
    auto empty = FormingTail::pointBounds({});
    EXPECT_TRUE(std::isinf(empty.x) && empty.x > 0 && std::isinf(empty.width) && empty.width < 0);
}

TEST_F(CanvasModelTest, CancelsAndEmptyExtendsAddNothing) {
    auto model = openModel();
    model->handleInput({Event::cancel(), Event::extend({})});
    EXPECT_EQ(model->ink().cancelledStrokes(), 0);
    auto events = strokeEvents();
    model->handleInput({events[0], events[1], Event::extend({}), Event::cancel()});
    EXPECT_EQ(model->ink().cancelledStrokes(), 1);
    EXPECT_FALSE(model->ink().drawingLine());
    EXPECT_TRUE(model->document().draft().pending().empty());
    EXPECT_EQ(model->document().revision(), 1);
}

TEST_F(CanvasModelTest, ATouchEndsInTheInputThatTookItsBegin) {
    auto model = openModel();
    auto events = strokeEvents();
    model->handleInput({events[0], events[1]});
    // The tool changes under the finger: the stroke still ends as a stroke.
    model->tools().selectTool(DrawingTool::fill);
    model->handleInput({events[3]});
    EXPECT_FALSE(model->ink().drawingLine());
    EXPECT_EQ(model->document().draft().pending().size(), 1U);
    model->handleInput({events[0], events[3]});
    EXPECT_EQ(model->document().draft().pending().size(), 1U); // the fill tool draws no ink
}

TEST_F(CanvasModelTest, NothingIsDrawnBeforeTheCanvasIsLoadedButTheViewFollows) {
    auto model = makeModel();
    model->handleInput(strokeEvents());
    model->handleInput({Event::view(3, 0, 0.2F)});
    EXPECT_TRUE(model->document().draft().pending().empty());
    EXPECT_FALSE(model->ink().drawingLine());
    EXPECT_EQ(model->view().scale(), 3);
    EXPECT_EQ(model->view().panY(), 0.2F);
    EXPECT_EQ(drafts->saves, 0);
}

TEST_F(CanvasModelTest, SavesRunOneAfterAnotherInCallOrder) {
    auto model = openModel();
    drafts->log.clear();
    model->handleInput(strokeEvents(0.2F));
    model->handleInput(strokeEvents(0.6F));
    settle(*model);
    EXPECT_EQ(drafts->log, (std::vector<std::string>{"start 2", "end 2", "start 3", "end 3"}));
    EXPECT_EQ(savedDraft("draft:c1"), model->document().draft());
    EXPECT_EQ(model->document().draft().pending().size(), 2U);
}

TEST_F(CanvasModelTest, AFailedSaveIsKeptUntilTheNextSaveSucceeds) {
    auto model = openModel();
    drafts->failSaves = true;
    model->handleInput(strokeEvents());
    settle(*model);
    EXPECT_EQ(model->document().saveError(), StorageError::diskFull());
    EXPECT_NE(savedDraft("draft:c1"), model->document().draft());
    drafts->failSaves = false;
    model->handleInput(strokeEvents(0.7F));
    settle(*model);
    EXPECT_FALSE(model->document().saveError());
    EXPECT_EQ(savedDraft("draft:c1"), model->document().draft());
}

TEST_F(CanvasModelTest, ASaveOutlivesItsModel) {
    auto model = openModel();
    model->handleInput(strokeEvents());
    auto expected = model->document().draft();
    // Going, the model waits for its writes.
    model.reset();
    EXPECT_EQ(savedDraft("draft:c1"), expected);
}

namespace {

class CanvasGoingTest;

// Work a canvas has under way, in a store call or on the pool, as it is destroyed.
struct PendingWork {
    std::string name;
    CanvasTarget target;
    // Started on an opened canvas; else the start opens it.
    bool opened = true;
    // `caller` is the scope of whoever awaits what the canvas is asked.
    std::function<void(CanvasModel&, TaskScope& caller)> start;
    // What the going left behind, with the draft the canvas showed last.
    std::function<void(CanvasGoingTest&, const DrawingDraft& last)> leaves;
};

// A canvas whose drafts, comments and revision floors count their calls, each answered on a
// later turn of the event loop.
class CanvasGoingTest : public CanvasStoreTest, public ::testing::WithParamInterface<PendingWork> {
  public:
    std::unique_ptr<CanvasModel> makeModel(CanvasTarget target) {
        CanvasModel::Services services;
        services.drafts = drafts;
        services.contributions = std::make_shared<NoContributions>();
        services.comments = std::make_shared<CountingComments>(commentStore(), comments);
        services.revisionFloor = [this](std::string) { return counted(floors, lateFloor()); };
        return std::make_unique<CanvasModel>(CanvasAuthor{"user", "device"}, std::move(target),
                                             NewNoteStart::Paper{0xFFFFFFFF}, std::move(services));
    }
    int callsMade() const { return drafts->saves + drafts->reads + comments.made + floors.made; }
    int callsUnderWay() const { return drafts->inFlight + comments.underWay + floors.underWay; }
    std::optional<DrawingDraft> stored(const std::string& key) { return savedDraft(key); }
    size_t commentsStored(const std::string& noteID) {
        return QCoro::waitFor(storage->commentThread(EntityID<NoteKind>(noteID)))
            .value_or(std::vector<NoteComment>{})
            .size();
    }
    // Every call under way has come back and its continuations have run.
    void settleCalls() {
        EXPECT_TRUE(QTest::qWaitFor([this] { return callsUnderWay() == 0; }, 30'000));
        QCoreApplication::processEvents();
    }

  private:
    static QCoro::Task<std::optional<int64_t>> lateFloor() {
        co_await cancellableSleep(std::chrono::milliseconds(1), CancellationToken());
        co_return 3;
    }

    CountedCalls comments;
    CountedCalls floors;
};

} // namespace

// Going, the canvas ends its work: what is under way ends before the model has gone (a write is
// finished, a fill or an opening stops at its next step) and nothing of it runs afterwards.
TEST_P(CanvasGoingTest, ItsPendingWorkEndsWithItAndNothingRunsAfterwards) {
    TaskScope caller;
    auto model = makeModel(GetParam().target);
    if (GetParam().opened) {
        QCoro::waitFor(model->opening().open());
        settleCalls();
    }
    GetParam().start(*model, caller);
    ASSERT_GT(callsUnderWay(), 0) << "the work waits on a call as the canvas goes";
    const DrawingDraft last = model->document().draft();
    model.reset();
    EXPECT_EQ(callsUnderWay(), 0) << "the going waits for the calls under way";
    EXPECT_TRUE(caller.isIdle()) << "what awaited the canvas has its answer";
    const int made = callsMade();
    for (int round = 0; round < 3; ++round) {
        QThreadPool::globalInstance()->waitForDone();
        QTest::qWait(5);
    }
    EXPECT_EQ(callsMade(), made) << "nothing of its work ran once it went";
    GetParam().leaves(*this, last);
}

INSTANTIATE_TEST_SUITE_P(
    DraftWriteFillOpeningAndCommentSend, CanvasGoingTest,
    ::testing::Values(
        PendingWork{.name = "DraftWrite",
                    .target = conversation,
                    .start = [](CanvasModel& model, TaskScope&) { model.handleInput(strokeEvents()); },
                    .leaves =
                        [](CanvasGoingTest& test, const DrawingDraft& last) {
                            EXPECT_EQ(test.stored("draft:c1"), last) << "the write under way was finished";
                        }},
        PendingWork{.name = "Fill",
                    .target = conversation,
                    .start =
                        [](CanvasModel& model, TaskScope&) {
                            model.tools().selectTool(DrawingTool::fill);
                            model.handleInput({Event::begin({0.5F, 0.5F, std::nullopt, 0}), Event::end()});
                            EXPECT_TRUE(model.fills().filling());
                        },
                    .leaves =
                        [](CanvasGoingTest& test, const DrawingDraft& last) {
                            EXPECT_EQ(test.stored("draft:c1"), last) << "the stopped fill edited nothing";
                        }},
        PendingWork{
            .name = "Opening",
            .target = CanvasTarget::note(EntityID<NoteKind>("n1")),
            .opened = false,
            .start = [](CanvasModel& model, TaskScope& caller) { caller.start(model.opening().open()); },
            .leaves = [](CanvasGoingTest&, const DrawingDraft&) {}},
        PendingWork{.name = "CommentSend",
                    .target = CanvasTarget::note(EntityID<NoteKind>("n1")),
                    .start =
                        [](CanvasModel& model, TaskScope&) {
                            model.comments().setCommentDraft("hello");
                            model.comments().sendComment();
                        },
                    .leaves =
                        [](CanvasGoingTest& test, const DrawingDraft&) {
                            EXPECT_EQ(test.commentsStored("n1"), 1U) << "the send under way was stored";
                        }}),
    [](const ::testing::TestParamInfo<PendingWork>& info) { return info.param.name; });

// The canvas's delayed work (a comment bubble's or a poster's name's time on screen) waits on the
// canvas's own sleep, which ends once the canvas goes rather than keep the work waiting after it.
TEST(CanvasModel, ItsSleepEndsEarlyOnceTheCanvasHasGone) {
    auto model = std::make_unique<CanvasModel>(CanvasAuthor{"u", "d"}, CanvasTarget::scratch(), std::nullopt,
                                               CanvasModel::Services{});
    bool woke = false;
    auto sleeping = [](auto sleep, bool& woke) -> QCoro::Task<> {
        co_await sleep(std::chrono::hours(1));
        woke = true;
    }(model->setup().steadySleep(), woke);
    model.reset();
    EXPECT_TRUE(QTest::qWaitFor([&] { return woke; }, 10000));
}

TEST_F(CanvasModelTest, UndoRedoAndClearCountAndSaveEvenWhenNothingChanges) {
    auto model = openModel();
    auto saves = drafts->saves;
    model->undo();
    EXPECT_EQ(model->document().revision(), 1);
    EXPECT_EQ(statistics->counters["undo"], 1);
    model->handleInput(strokeEvents());
    auto drawn = model->document().draft();
    model->undo();
    EXPECT_TRUE(model->document().draft().pending().empty());
    model->redo();
    EXPECT_EQ(model->document().draft().pending(), drawn.pending());
    model->clear();
    model->clear();
    EXPECT_TRUE(model->document().draft().pending().empty());
    EXPECT_EQ(model->document().revision(), 5);
    EXPECT_EQ(statistics->counters["redo"], 1);
    EXPECT_EQ(statistics->counters["clear"], 2);
    settle(*model);
    EXPECT_EQ(drafts->saves, saves + 6);
}

TEST_F(CanvasModelTest, CanPostNeedsAPosterALoadedCanvasAndSomethingToSend) {
    auto model = openModel();
    EXPECT_FALSE(model->posts().canPost()); // white paper, nothing drawn
    model->handleInput(strokeEvents());
    EXPECT_TRUE(model->posts().canPost());
    auto scratch = std::make_unique<CanvasModel>(CanvasAuthor{"u", "d"}, CanvasTarget::scratch(),
                                                 std::nullopt, CanvasModel::Services{});
    scratch->handleInput(strokeEvents());
    EXPECT_EQ(scratch->document().draft().pending().size(), 1U);
    EXPECT_FALSE(scratch->posts().canPost());
    auto note =
        std::make_unique<CanvasModel>(CanvasAuthor{"u", "d"}, CanvasTarget::note(EntityID<NoteKind>("n")),
                                      std::nullopt, CanvasModel::Services{});
    note->handleInput(strokeEvents());
    EXPECT_FALSE(note->posts().canPost()); // no contributions service, and the note never loaded
}

TEST_F(CanvasModelTest, EachToolKeepsItsWidthAndOpacity) {
    auto model = openModel();
    model->tools().selectTool(DrawingTool::pen);
    model->tools().setWidth(0.05F);
    model->tools().setOpacity(0.5F);
    model->tools().selectTool(DrawingTool::marker);
    EXPECT_EQ(model->tools().width(), Brushes::current(DrawingTool::marker).defaultWidth);
    EXPECT_EQ(model->tools().opacity(), Brushes::current(DrawingTool::marker).defaultOpacity);
    model->tools().selectTool(DrawingTool::pen);
    EXPECT_EQ(model->tools().width(), 0.05F);
    EXPECT_EQ(model->tools().opacity(), 0.5F);
    model->tools().selectTool(DrawingTool::pen);
    EXPECT_EQ(model->tools().width(), 0.05F);
}

TEST_F(CanvasModelTest, GlitterIsSeededWithTheOpaqueInkOnce) {
    auto model = openModel();
    model->tools().setColorARGB(0x801B1B1F);
    model->tools().selectTool(DrawingTool::glitter);
    EXPECT_EQ(model->tools().glitterColors(), (std::vector<uint32_t>{0xFF1B1B1F}));
    model->tools().setColorARGB(0xFF00FF00);
    model->tools().selectTool(DrawingTool::pen);
    model->tools().selectTool(DrawingTool::glitter);
    EXPECT_EQ(model->tools().glitterColors(), (std::vector<uint32_t>{0xFF1B1B1F}));

    // One glitter colour gives the stroke its colour and no sparkles.
    model->tools().setColorARGB(0xFF123456);
    model->handleInput(strokeEvents());
    const auto* stroke = model->document().draft().pending().back().ink();
    ASSERT_TRUE(stroke);
    EXPECT_EQ(stroke->colorARGB & 0x00FFFFFF, 0x1B1B1FU);
    EXPECT_TRUE(stroke->glitterColors.empty());
}

TEST_F(CanvasModelTest, InkFoldsTheOpacityIntoItsAlpha) {
    auto model = openModel();
    struct Case {
        uint32_t argb;
        float opacity;
        uint32_t ink;
    };
    for (const auto& [argb, opacity, ink] : std::vector<Case>{
             {0xFF102030, 0.5F, 0x80102030},
             {0xFF102030, 0, 0x00102030},
             {0xFF102030, 1, 0xFF102030},
             {0x80102030, 0.5F, 0x40102030},
         }) {
        model->tools().setColorARGB(argb);
        model->tools().setOpacity(opacity);
        EXPECT_EQ(model->tools().inkARGB(), ink) << std::hex << argb << " " << opacity;
    }
}

TEST_F(CanvasModelTest, APresetChoosesItsBaseToolByLowerCaseName) {
    auto model = openModel();
    auto recipe = BrushRecipe::make("soft", 1, "MARKER", 1, {});
    ASSERT_TRUE(recipe);
    auto preset = BrushPreset{"soft", 1, "Soft", *recipe};
    model->tools().choosePreset(preset);
    EXPECT_EQ(model->tools().tool(), DrawingTool::marker);
    EXPECT_EQ(model->tools().brushPreset(), preset);
    EXPECT_EQ(model->tools().width(), recipe->resolve().defaultWidth);
    EXPECT_EQ(statistics->counters["brush.soft"], 1);
    model->tools().selectTool(DrawingTool::pen);
    EXPECT_FALSE(model->tools().brushPreset());

    auto unknown = BrushRecipe::make("odd", 1, "MARKER", 1, {});
    unknown->baseTool = "QUILL";
    model->tools().choosePreset(BrushPreset{"odd", 1, "Odd", *unknown});
    EXPECT_EQ(model->tools().tool(), DrawingTool::pen);
}

} // namespace

namespace {

TEST_F(CanvasModelTest, TheUsersInkStopsFollowingThePaper) {
    auto model = openModel();
    model->opening().followPaperWithInk(0.19);
    EXPECT_EQ(model->tools().colorARGB(), 0xFFFFFFFFU);
    model->opening().followPaperWithInk(0.2);
    EXPECT_EQ(model->tools().colorARGB(), 0xFF1B1B1FU);
    model->tools().selectTool(DrawingTool::eraser);
    model->tools().chooseInk(0x80FF0000);
    EXPECT_TRUE(model->tools().userChoseInk());
    EXPECT_EQ(model->tools().colorARGB(), 0x80FF0000U); // stored as given
    EXPECT_EQ(model->tools().tool(), DrawingTool::brush);
    model->opening().followPaperWithInk(0.1);
    EXPECT_EQ(model->tools().colorARGB(), 0x80FF0000U);
}

TEST_F(CanvasModelTest, GlitterColoursToggleOpaqueUpToFiveAndKeepTheLast) {
    auto model = openModel();
    model->tools().setColorARGB(0x401B1B1F);
    model->tools().toggleGlitterColour(0x101B1B1F);
    EXPECT_EQ(model->tools().glitterColors(), (std::vector<uint32_t>{0xFF1B1B1F}));
    EXPECT_TRUE(model->tools().userChoseInk());
    model->tools().toggleGlitterColour(0x80112233);
    EXPECT_EQ(model->tools().glitterColors(), (std::vector<uint32_t>{0xFF1B1B1F, 0xFF112233}));
    model->tools().toggleGlitterColour(0x10112233);
    EXPECT_EQ(model->tools().glitterColors(), (std::vector<uint32_t>{0xFF1B1B1F}));
    for (uint32_t colour : {1U, 2U, 3U, 4U, 5U}) {
        model->tools().toggleGlitterColour(colour);
    }
    EXPECT_EQ(model->tools().glitterColors(),
              (std::vector<uint32_t>{0xFF1B1B1F, 0xFF000001, 0xFF000002, 0xFF000003, 0xFF000004}));
}

TEST_F(CanvasModelTest, TheSlidersKeepTheirRanges) {
    auto model = openModel();
    struct Case {
        float value;
        float opacity;
    };
    for (const auto& [value, opacity] :
         std::vector<Case>{{0, 0.03F}, {0.03F, 0.03F}, {0.5F, 0.5F}, {1.5F, 1}}) {
        model->tools().slideOpacity(value);
        EXPECT_EQ(model->tools().opacity(), opacity) << value;
    }
    model->tools().selectTool(DrawingTool::marker);
    model->tools().slideWidth(0);
    EXPECT_FLOAT_EQ(model->tools().width() * Brushes::current(DrawingTool::marker).widthFactor, 0.004F);
    model->tools().slideWidth(1);
    EXPECT_FLOAT_EQ(model->tools().width() * Brushes::current(DrawingTool::marker).widthFactor, 0.18F);
}

} // namespace
