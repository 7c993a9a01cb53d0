#include "tests/Orvi/CanvasScreen/ScreenTesting.h"

#include "Orvi/CanvasScreen/CanvasStatus.h"

using namespace orvi;
using namespace orvi::testing;
using namespace std::chrono_literals;

namespace {

bool hasRow(CanvasModel& model, const QString& identifier) {
    TaskScope tasks;
    const auto rows = canvasStatusRows(model, tasks);
    return std::any_of(rows.begin(), rows.end(),
                       [&](const StatusRow& row) { return row.identifier == identifier; });
}

class BackAndLeaveTest : public ScreenTest {};

TEST_F(BackAndLeaveTest, BackWithTheFanOpenOnlyClosesTheFanThenAnEmptyDrawingLeavesAtOnce) {
    makeScreen();
    open();
    state->flipFan();
    state->goBack();
    EXPECT_FALSE(state->fanOpen());
    EXPECT_FALSE(state->leaving());
    EXPECT_EQ(closes, 0);
    state->goBack();
    EXPECT_FALSE(state->leaving());
    waitUntil([&] { return closes > 0; });
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(model().document().left());
}

TEST_F(BackAndLeaveTest, WorkOrAFreshPhotoAsksAndAPaperTextureDoesNot) {
    struct Case {
        const char* name;
        std::function<void(CanvasModel&)> prepare;
        bool asks;
    };
    for (const Case& each : {
             Case{"a stroke", [](CanvasModel& model) { drawLine(model); }, true},
             Case{"a fresh photo",
                  [](CanvasModel& model) {
                      QCoro::waitFor(model.starts().startOnPhoto(CanvasPhoto{"p1", 30, 40, false}));
                  },
                  true},
             Case{"a paper texture",
                  [](CanvasModel& model) {
                      QCoro::waitFor(model.starts().startOnPhoto(CanvasPhoto{"p2", 30, 40, true}));
                  },
                  false},
         }) {
        SCOPED_TRACE(each.name);
        closes = 0;
        ASSERT_TRUE(QCoro::waitFor(drafts->remove("draft:c1")));
        makeScreen();
        open();
        each.prepare(model());
        state->goBack();
        EXPECT_EQ(state->leaving(), each.asks);
        if (!each.asks) {
            waitUntil([&] { return closes > 0; });
        }
        EXPECT_EQ(closes, each.asks ? 0 : 1);
        settle(model());
    }
}

TEST_F(BackAndLeaveTest, DiscardTwiceLeavesOnceAndRemovesTheDraft) {
    makeScreen();
    open();
    draw();
    settle(model());
    ASSERT_TRUE(savedDraft("draft:c1"));
    state->goBack();
    ASSERT_TRUE(state->leaving());
    state->discardAndLeave();
    state->discardAndLeave();
    state->keepAndLeave();
    waitUntil([&] { return closes > 0 && !savedDraft("draft:c1"); });
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(savedDraft("draft:c1"));
}

TEST_F(BackAndLeaveTest, CancelKeepsTheUserOnTheScreen) {
    makeScreen();
    open();
    draw();
    state->goBack();
    state->cancelLeaving();
    EXPECT_FALSE(state->leaving());
    EXPECT_FALSE(state->closing());
    EXPECT_EQ(closes, 0);
}

TEST_F(BackAndLeaveTest, AKeepThatCouldNotSaveStaysWithTheCardAndSaysSo) {
    makeScreen();
    open();
    draw();
    settle(model());
    drafts->failSaves = true;
    state->goBack();
    state->keepAndLeave();
    waitUntil([&] { return !state->closing(); });
    EXPECT_EQ(closes, 0);
    EXPECT_TRUE(state->leaving());
    EXPECT_TRUE(hasRow(model(), "canvas.save-failed"));
    drafts->failSaves = false;
    state->keepAndLeave();
    state->keepAndLeave();
    waitUntil([&] { return closes > 0; });
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(savedDraft("draft:c1"), model().document().draft());
}

class SendTest : public ScreenTest {
  protected:
    void SetUp() override {
        ScreenTest::SetUp();
        makeScreen();
        open();
        draw();
    }
};

TEST_F(SendTest, AnAnswerWithinTheWaitClosesAndOpensTheConversation) {
    state->send();
    EXPECT_TRUE(state->throwing());
    EXPECT_DOUBLE_EQ(state->cardOffset(), -900);
    EXPECT_DOUBLE_EQ(state->cardTilt(), -7);
    waitUntil([&] { return !poster->posted.empty(); });
    clock->advance(300ms);
    EXPECT_EQ(closes, 0);
    poster->release();
    waitUntil([&] { return !model().posts().posting(); });
    clock->advance(50ms);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(postedTo, std::vector<std::string>{"c1"});
}

TEST_F(SendTest, APostStillRunningAtTheDeadlineClosesWithoutOpeningTheConversation) {
    state->send();
    clock->advance(850ms);
    EXPECT_EQ(closes, 0);
    clock->advance(100ms);
    EXPECT_EQ(closes, 1);
    poster->release();
    waitUntil([&] { return !model().posts().posting(); });
    clock->advance(1s);
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(postedTo.empty());
}

TEST_F(SendTest, NothingPostedBringsTheCardBackAndTheFailureShows) {
    poster->answer.reset();
    state->send();
    poster->release();
    waitUntil([&] { return !model().posts().posting(); });
    clock->advance(50ms);
    EXPECT_FALSE(state->throwing());
    EXPECT_EQ(closes, 0);
    EXPECT_EQ(model().posts().postFailure(), NewNoteFailure::create);
    EXPECT_FALSE(model().document().draft().pending().empty());
}

TEST_F(SendTest, BackDuringASendClosesOnceWithoutTheCardADiscardOrAKeep) {
    state->send();
    waitUntil([&] { return model().posts().posting(); });
    const auto draft = model().document().draft();
    state->goBack();
    EXPECT_FALSE(state->leaving());
    EXPECT_EQ(closes, 1);
    poster->release();
    waitUntil([&] { return !model().posts().posting(); });
    clock->advance(1s);
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(postedTo.empty());
    ASSERT_EQ(poster->posted.size(), 1U);
    EXPECT_EQ(poster->posted[0], draft);
    EXPECT_EQ(savedDraft("draft:c1"), draft); // what a failed post would fall back on stays
}

TEST_F(SendTest, APostOutlivesItsScreenWhichHearsNothingOfIt) {
    state->send();
    auto model = state->sharedModel();
    state.reset();
    clock->advance(100ms);
    poster->release();
    waitUntil([&] { return !model->posts().posting(); });
    clock->advance(2s);
    EXPECT_EQ(closes, 0);
    EXPECT_TRUE(postedTo.empty());
    EXPECT_TRUE(model->document().left());
    EXPECT_EQ(clock->waiting(), 0U);
}

TEST_F(SendTest, TheSwipeArmsWithATickSendsAndTheReleaseTapLeavesTheFanAlone) {
    state->sendDragChanged(-50);
    EXPECT_TRUE(haptics.played.empty());
    state->sendDragChanged(-100);
    EXPECT_EQ(haptics.played, std::vector{Haptics::Kind::selection});
    EXPECT_DOUBLE_EQ(state->cardOffset(), -100);
    state->sendDragEnded(-100, 0);
    EXPECT_EQ(haptics.played.size(), 1U); // ending never ticks
    EXPECT_TRUE(state->throwing());
    state->toggleFan(); // the tap the button reports as the finger lifts
    EXPECT_FALSE(state->fanOpen());
}

TEST_F(SendTest, WithTheFanOpenASwipeMovesNothingAndATapAfterItClosesTheFan) {
    state->flipFan();
    EXPECT_FALSE(state->showsSwipeHint());
    state->sendDragChanged(-300);
    EXPECT_DOUBLE_EQ(state->swipe().lift, 0);
    EXPECT_DOUBLE_EQ(state->cardOffset(), 0);
    state->sendDragEnded(-300, -2000);
    EXPECT_FALSE(state->throwing());
    state->toggleFan();
    EXPECT_TRUE(state->fanOpen());
    clock->advance(300ms);
    state->toggleFan();
    EXPECT_FALSE(state->fanOpen());
}

TEST_F(SendTest, AShortSwipeSpringsBackAndReducedMotionFadesTheThrow) {
    state->sendDragChanged(-60);
    state->sendDragEnded(-60, 0);
    EXPECT_FALSE(state->throwing());
    EXPECT_DOUBLE_EQ(state->cardOffset(), 0);
    UIEnvironment::shared().setReduceMotion(true);
    state->send();
    EXPECT_DOUBLE_EQ(state->cardOffset(), 0);
    EXPECT_DOUBLE_EQ(state->cardOpacity(), 0);
}

TEST_F(ScreenTest, NothingToSendHidesTheHintAndTheSwipeDoesNothing) {
    makeScreen();
    open();
    EXPECT_FALSE(state->showsSwipeHint());
    state->sendDragChanged(-200);
    state->sendDragEnded(-200, 0);
    state->send();
    EXPECT_FALSE(state->throwing());
    draw();
    EXPECT_TRUE(state->showsSwipeHint());
}

TEST_F(ScreenTest, APaperStartIsAppliedOnlyToADrawingWithNothingOnIt) {
    makeScreen({}, NewNoteStart::Paper{0xFF223344, std::nullopt});
    QCoro::waitFor(state->load());
    EXPECT_EQ(model().document().draft().background, CanvasBackground::colour(0xFF223344));
    draw();
    settle(model());
    makeScreen({}, NewNoteStart::Paper{0xFF556677, std::nullopt});
    QCoro::waitFor(state->load());
    EXPECT_EQ(model().document().draft().background, CanvasBackground::colour(0xFF223344));
    EXPECT_EQ(model().document().draft().visibleMarks().size(), 1U);
}

TEST(CanvasScreenState, ThePaperLiesInTheAreaLeftByTheBars) {
    const QRectF frame = CanvasScreenState::paperFrame({0, 0, 390, 844}, 0.75F);
    EXPECT_DOUBLE_EQ(frame.width(), 374);
    EXPECT_NEAR(frame.height(), 374 / 0.75, 0.01);
    EXPECT_DOUBLE_EQ(frame.left(), 8);
    EXPECT_NEAR(frame.center().y(), 64 + (844 - 64 - 96) / 2.0, 0.01);
    EXPECT_EQ(CanvasScreenState::paperFrame({0, 0, 10, 100}, 0.75F).size(), QSizeF(0, 0));
}

// A friend removes the user while a note of their conversation is open on the screen: the screen
// says so at once, Send does nothing, and the line stays on the paper and in its draft.
TEST_F(ScreenTest, AConversationThatClosesUnderAnOpenNoteKeepsTheDrawingAndSendsNothing) {
    auto notes = std::make_shared<NoteService>();
    notes->note = Note{.noteId = "n1", .conversationId = "c1", .currentSequence = 3, .updatedAt = 1000};
    ToldConversationLists lists;
    makeScreenFor(makeModel(CanvasTarget::note(EntityID<NoteKind>("n1")),
                            {.contributions = notes, .conversationLists = lists.watch()}),
                  std::nullopt);
    open();
    lists.tell({Conversation{.conversationId = EntityID<ConversationKind>("c1")}});
    draw();
    EXPECT_FALSE(hasRow(model(), "canvas.conversation-gone"));
    lists.tell({});
    waitUntil([&] { return model().posts().conversationGone(); });
    EXPECT_TRUE(hasRow(model(), "canvas.conversation-gone"));
    state->send();
    settle(model());
    EXPECT_TRUE(notes->contributed.empty());
    EXPECT_EQ(closes, 0);
    EXPECT_EQ(model().document().draft().pending().size(), 1U);
    const auto saved = savedDraft("n1");
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->pending().size(), 1U);
}

class IdeaTest : public ScreenTest {
  protected:
    void SetUp() override {
        ScreenTest::SetUp();
        makeScreen({.live = live});
        open();
    }
    std::vector<std::string> friendIdeas() { return state->drawingPacks().currentIdeas().ideas.friend_; }

    std::shared_ptr<RecordedLive> live = std::make_shared<RecordedLive>();
};

TEST_F(IdeaTest, TheIdeaButtonShowsOnlyOnAnEmptyLoadedDrawing) {
    ASSERT_FALSE(friendIdeas().empty());
    EXPECT_TRUE(state->showsIdeaButton());
    model().starts().setChoosingStart(true);
    EXPECT_FALSE(state->showsIdeaButton());
    model().starts().setChoosingStart(false);
    using Event = CanvasInputEvent;
    model().tools().selectTool(DrawingTool::pen);
    model().handleInput({Event::begin({0.1F, 0.5F, std::nullopt, 0})});
    EXPECT_FALSE(state->showsIdeaButton()); // a stroke is being drawn
    model().handleInput({Event::extend({{0.5F, 0.5F, std::nullopt, 16}}), Event::end()});
    EXPECT_FALSE(state->showsIdeaButton()); // the first mark landed
}

TEST_F(IdeaTest, ARollTellsThePeersWhereItLandedAndAHeardRollLandsOnTheirIdea) {
    state->rollIdea();
    waitUntil([&] { return !state->ideaReel().empty(); });
    const auto ideas = friendIdeas();
    const auto shown = state->ideaReel().back();
    const auto index = std::find(ideas.begin(), ideas.end(), shown) - ideas.begin();
    EXPECT_EQ(live->calls.back(), "idea friend " + std::to_string(index));

    for (int64_t outside : {int64_t(-1), static_cast<int64_t>(ideas.size())}) {
        model().live().hearIdeaRoll(IdeaAudience::friend_, outside);
        EXPECT_EQ(state->ideaReel().back(), shown);
    }
    model().live().hearIdeaRoll(IdeaAudience::friend_, 2);
    EXPECT_EQ(state->ideaReel().back(), ideas[2]);
    const auto reel = state->ideaReel();
    model().live().hearIdeaRoll(IdeaAudience::friend_, 2); // the same roll again is a change too
    EXPECT_EQ(state->ideaReel().back(), ideas[2]);
    EXPECT_LE(state->ideaReel().size(), 5U);
}

TEST_F(ScreenTest, AnAudienceSourceChoosesTheList) {
    makeScreen();
    open();
    CanvasScreenState::Inputs inputs = state->inputs();
    std::vector<std::optional<std::string>> asked;
    inputs.ideaAudience = [&asked](std::optional<std::string> conversation,
                                   std::optional<std::string>) -> QCoro::Task<IdeaAudience> {
        asked.push_back(conversation);
        co_return IdeaAudience::group;
    };
    state = std::make_unique<CanvasScreenState>(std::move(inputs));
    state->rollIdea();
    waitUntil([&] { return !state->ideaReel().empty(); });
    EXPECT_EQ(asked, std::vector<std::optional<std::string>>{"c1"});
    const auto group = state->drawingPacks().currentIdeas().ideas.group;
    EXPECT_NE(std::find(group.begin(), group.end(), state->ideaReel().back()), group.end());
}

} // namespace
