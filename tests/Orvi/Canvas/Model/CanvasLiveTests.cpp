#include "tests/Orvi/Canvas/Model/CanvasLiveTesting.h"
#include "tests/OrviCore/Drawing/MarkFixtures.h"

#include "OrviPlatform/Resources/Localization.h"

#include <algorithm>

namespace orvi {

using namespace testing;

namespace {

using Event = CanvasInputEvent;

// A point of a live stroke, which carries its time.
NormalizedPoint timedAt(float x, float y, int64_t millis = 0) {
    return {x, y, std::nullopt, millis};
}

Stroke strokeOf(std::string id, size_t points) {
    std::vector<NormalizedPoint> line;
    for (size_t index = 0; index < points; ++index) {
        line.push_back(timedAt(0.1F + 0.8F * static_cast<float>(index) / static_cast<float>(points), 0.5F));
    }
    return *Stroke::make(std::move(id), "me", "d1", DrawingTool::pen, 0xFF000000, 0.01F, std::move(line), 1,
                         {}, std::nullopt);
}

Sticker pictureOf(std::string id) {
    return *Sticker::make(std::move(id), "me", "d1", "img", timedAt(0.5F, 0.5F), 0.2F, 0, 1, std::nullopt,
                          std::nullopt, std::nullopt);
}

// The peers' canvas with one finished stroke of a peer's.
SessionCanvas withPeerStroke(SessionCanvas canvas, const PeerIdentity& peer, const std::string& id) {
    canvas = canvas.applying(
        LiveStrokeOperation::Begin{
            .strokeId = id, .colorARGB = 0xFF000000, .width = 0.01F, .points = {timedAt(0.2F, 0.2F)}},
        peer, peer);
    canvas = canvas.applying(LiveStrokeOperation::Points{id, {timedAt(0.3F, 0.3F)}}, peer, peer);
    return canvas.applying(LiveStrokeOperation::End{id}, peer, peer);
}

using fixtures::idsOf;

std::vector<std::string> idsOf(const SharedList<Mark>& marks) {
    return idsOf(marks.items());
}

const PeerIdentity mia{"u2", "d2"};

class CanvasLiveTest : public CanvasStoreTest {
  protected:
    // A canvas of a new note in conversation "c1", opened on white paper.
    std::unique_ptr<CanvasModel> makeModel(bool withLive = true) {
        if (!comments) {
            comments = commentStore();
        }
        CanvasModel::Services services;
        services.drafts = drafts;
        services.live = withLive ? live : nullptr;
        services.freshNote = hold;
        services.comments = comments;
        services.now = [this] { return now; };
        services.sleep = sleeps.sleep();
        auto model = std::make_unique<CanvasModel>(
            CanvasAuthor{"me", "d1"}, CanvasTarget::conversation(EntityID<ConversationKind>(conversation)),
            NewNoteStart::Paper{0xFFFFFFFF}, std::move(services));
        QCoro::waitFor(model->opening().open());
        pump();
        return model;
    }
    // The same, in the live room of the fresh note "n1".
    std::unique_ptr<CanvasModel> joinedModel() {
        auto model = makeModel();
        hold->goLive("n1");
        // Joined once the room is followed and the store has told the note's comments.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return model->live().liveNoteID() == "n1" && model->comments().canComment(); }, 5000));
        pump();
        live->take();
        return model;
    }
    // Points a millisecond step apart, one sample each.
    void draw(CanvasModel& model, size_t points, int64_t step) {
        model.tools().selectTool(DrawingTool::pen);
        model.handleInput({Event::begin(timedAt(0.1F, 0.2F))});
        for (size_t index = 1; index < points; ++index) {
            now += step;
            model.handleInput({Event::extend({timedAt(0.1F + 0.01F * static_cast<float>(index), 0.2F,
                                                      static_cast<int64_t>(index) * step)})});
        }
        model.handleInput({Event::end()});
    }
    std::vector<NoteComment> rows(const std::string& note = "n1") {
        return QCoro::waitFor(storage->commentThread(EntityID<NoteKind>(note)))
            .value_or(std::vector<NoteComment>{});
    }
    void send(CanvasModel& model, std::string text) {
        ASSERT_TRUE(model.comments().canComment());
        model.comments().setCommentDraft(std::move(text));
        model.comments().sendComment();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !model.comments().commentSending(); }, 5000));
        pump();
    }
    IncomingLiveComment fromMia(std::string id, std::string body) {
        return {.by = mia,
                .roomId = "r1",
                .noteId = "elsewhere",
                .commentId = std::move(id),
                .body = std::move(body),
                .clientTimestampMillis = 5};
    }

    std::shared_ptr<RecordingLive> live = std::make_shared<RecordingLive>();
    std::shared_ptr<RecordingHold> hold = std::make_shared<RecordingHold>();
    std::shared_ptr<NoteCommentStore> comments;
    HeldSleeps sleeps;
    int64_t now = 1'000'000;
    // Whose new note the canvas draws, which names its saved draft.
    std::string conversation = "c1";
};

} // namespace

TEST_F(CanvasLiveTest, FollowingSubscribesOnceAndJoinsTheFreshNoteOnceItIsLive) {
    auto model = makeModel();
    // The hold has no note yet: nothing to join.
    EXPECT_TRUE(live->calls.empty());
    model->live().followLive();
    EXPECT_EQ(live->canvases.size(), 1U);
    EXPECT_EQ(live->commentPeerLists.size(), 1U);
    EXPECT_TRUE(model->live().followingLive());

    hold->goLive("n1");
    // Commenting opens once the room has told who comments on the joined note.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return model->live().liveNoteID() == "n1" && model->comments().canComment(); }, 5000));
    EXPECT_EQ(live->take(), (std::vector<std::string>{"join c1 n1"}));

    model->live().stopLive();
    EXPECT_EQ(live->take(), (std::vector<std::string>{"leave n1"}));
    EXPECT_FALSE(model->live().followingLive());
    EXPECT_FALSE(model->live().liveNoteID());
    // Back on screen: followed again, the hold's note joined again.
    model->live().resumeLive();
    EXPECT_EQ(live->canvases.size(), 2U);
    EXPECT_EQ(live->take(), (std::vector<std::string>{"join c1 n1"}));

    // Without a live session nothing live happens, and the comments are still watched.
    auto alone = makeModel(false);
    alone->live().followLive();
    EXPECT_FALSE(alone->live().followingLive());
    EXPECT_EQ(live->canvases.size(), 2U);
}

TEST_F(CanvasLiveTest, AStrokeGrowsOnThePeersInBatchesAndEndsOnThemAsItWasKept) {
    struct Case {
        int64_t step; // milliseconds between samples
        size_t mostPerBatch;
    };
    for (const auto& [step, mostPerBatch] : {Case{2, 16}, Case{60, 1}}) {
        SCOPED_TRACE(step);
        conversation = "c" + std::to_string(step);
        auto model = joinedModel();
        draw(*model, 40, step);
        const auto& kept = *model->document().draft().pending().back().ink();
        // The stroke as it grew: one begin with the first point, batches, one end.
        const auto ended = std::ranges::find_if(live->sent, [](const auto& operation) {
            return operation.template as<LiveStrokeOperation::End>();
        });
        ASSERT_NE(ended, live->sent.end());
        ASSERT_EQ(live->sent.front().as<LiveStrokeOperation::Begin>()->points.size(), 1U);
        size_t biggest = 0;
        for (auto operation = live->sent.begin() + 1; operation != ended; ++operation) {
            ASSERT_TRUE(operation->as<LiveStrokeOperation::Points>());
            biggest = std::max(biggest, operation->as<LiveStrokeOperation::Points>()->points.size());
        }
        EXPECT_EQ(biggest, mostPerBatch);
        // The smoother may move the first point after it went out: then the kept stroke goes again
        // whole, else nothing more goes.
        const bool moved =
            !(live->sent.front().as<LiveStrokeOperation::Begin>()->points[0] == kept.points[0]);
        EXPECT_EQ(
            std::ranges::count_if(live->calls, [](const auto& call) { return call.starts_with("begin"); }),
            moved ? 2 : 1);
        std::vector<NormalizedPoint> assembled;
        for (const auto& operation : live->sent) {
            if (const auto* begin = operation.as<LiveStrokeOperation::Begin>()) {
                assembled = begin->points;
            } else if (const auto* points = operation.as<LiveStrokeOperation::Points>()) {
                assembled.insert(assembled.end(), points->points.begin(), points->points.end());
            }
        }
        EXPECT_EQ(assembled, kept.points);
        EXPECT_TRUE(model->sharing().sharedMarks().contains(kept.strokeID));
        EXPECT_EQ(model->sharing().sharedPoints(), 0);
        live->take();
        live->sent.clear();
        model->live().stopLive();
    }
}

TEST_F(CanvasLiveTest, CancelUndoAndRedoWithdrawAndResendWholeStrokes) {
    auto model = joinedModel();
    model->tools().selectTool(DrawingTool::pen);
    model->handleInput(
        {Event::begin(timedAt(0.1F, 0.1F)), Event::extend({timedAt(0.2F, 0.2F, 16)}), Event::cancel()});
    ASSERT_FALSE(live->calls.empty());
    EXPECT_TRUE(live->calls.back().starts_with("cancel "));
    EXPECT_TRUE(model->sharing().sharedMarks().empty());
    live->take();

    model->document().replaceDraft(model->document().draft().add(strokeOf("s", 130)));
    model->sharing().syncSharedMarks();
    EXPECT_EQ(live->take().size(), 5U);
    model->undo();
    EXPECT_EQ(live->take(), (std::vector<std::string>{"cancel s"}));
    model->redo();
    EXPECT_EQ(live->take(),
              (std::vector<std::string>{"begin s 1", "points s 64", "points s 64", "points s 1", "end s"}));
    // Nothing changed: nothing goes.
    model->sharing().syncSharedMarks();
    EXPECT_TRUE(live->calls.empty());
}

TEST_F(CanvasLiveTest, ANewcomerGetsTheWholeUnpostedDrawingPicturesFirstRestylesLast) {
    auto model = joinedModel();
    auto fill = *Fill::make("f", "me", "d1", 1, 1, Fill::bordered, 0xFF00FF00, {1});
    auto restyle = *StyleEdit::make("r", "me", "d1", "s", 0xFFFF0000);
    model->document().replaceDraft(
        model->document().draft().add(strokeOf("s", 2)).add(fill).add(pictureOf("p")).add(restyle));
    live->play(live->peers, std::vector<PeerIdentity>{mia});
    pump();
    EXPECT_EQ(live->take(), (std::vector<std::string>{"sticker p", "fill f", "begin s 1", "points s 1",
                                                      "end s", "style r"}));
    EXPECT_EQ(model->live().participants(), std::vector<PeerIdentity>{mia});
    // A list that only loses devices sends nothing.
    live->play(live->peers, std::vector<PeerIdentity>{});
    pump();
    EXPECT_TRUE(live->calls.empty());
}

TEST_F(CanvasLiveTest, AStrokeBegunBeforeANewcomerCameGoesToTheRoomWholeOnceFinished) {
    for (const bool newcomer : {false, true}) {
        SCOPED_TRACE(newcomer ? "a newcomer during the stroke" : "nobody new");
        conversation = newcomer ? "c-newcomer" : "c-alone";
        auto model = joinedModel();
        model->tools().selectTool(DrawingTool::pen);
        // Slow enough for the smoother to keep the first point where it went out.
        constexpr int64_t step = 60;
        model->handleInput({Event::begin(timedAt(0.1F, 0.2F))});
        for (int64_t index = 1; index < 40; ++index) {
            now += step;
            model->handleInput(
                {Event::extend({timedAt(0.1F + 0.01F * static_cast<float>(index), 0.2F, index * step)})});
        }
        ASSERT_FALSE(live->take().empty()) << "the stroke streams while it is drawn";
        if (newcomer) {
            live->play(live->peers, std::vector<PeerIdentity>{mia});
            pump();
            EXPECT_TRUE(live->take().empty()) << "the draft holds nothing finished yet";
        }
        model->handleInput({Event::end()});
        pump();
        // The newcomer heard only the stroke's last points and its end, naming a stroke it never
        // heard begin: the finished stroke follows whole.
        const auto calls = live->take();
        const auto begins =
            std::ranges::count_if(calls, [](const std::string& call) { return call.starts_with("begin "); });
        EXPECT_EQ(begins, newcomer ? 1 : 0) << ::testing::PrintToString(calls);
        ASSERT_FALSE(calls.empty());
        EXPECT_TRUE(calls.back().starts_with("end ")) << ::testing::PrintToString(calls);
        model->sharing().syncSharedMarks();
        EXPECT_TRUE(live->calls.empty()) << "the stroke went whole once";
    }
}

TEST_F(CanvasLiveTest, AnotherDevicesCommitSealsItsMarksAndShowsWhoPostedForAWhile) {
    live->names = {{"u2", "Mia"}};
    auto model = joinedModel();
    model->document().replaceDraft(model->document().draft().add(strokeOf("a", 2)).add(strokeOf("b", 2)));
    model->sharing().syncSharedMarks();
    live->take();

    live->play(live->commits, RoomCommit{.by = mia, .markIds = {"a", "x"}, .commentIds = {}});
    pump();
    EXPECT_EQ(model->document().draft().sealed(), IdSet{"a"});
    EXPECT_EQ(model->live().committedElsewhereIDs(), (IdSet{"a", "x"}));
    EXPECT_FALSE(model->sharing().sharedMarks().contains("a"));
    EXPECT_TRUE(model->sharing().sharedMarks().contains("b"));
    EXPECT_EQ(model->live().postedBy(), "Mia");
    EXPECT_TRUE(model->comments().postedLiveNote());
    // The sealed mark is no longer the user's to share or withdraw.
    model->sharing().syncSharedMarks();
    EXPECT_TRUE(live->calls.empty());

    // A second poster without a name keeps their own three seconds.
    live->play(live->commits, RoomCommit{.by = {"u3", "d3"}, .markIds = {"y"}, .commentIds = {}});
    pump();
    const auto someone = localized(QStringLiteral("common_someone")).toStdString();
    EXPECT_EQ(model->live().postedBy(), someone);
    EXPECT_EQ(sleeps.asked, (std::vector<std::chrono::milliseconds>(2, std::chrono::milliseconds(3000))));
    sleeps.wakeAll();
    pump();
    EXPECT_FALSE(model->live().postedBy());
}

TEST_F(CanvasLiveTest, IdeaRollsOfTheThreeAudiencesAreHeardEvenTwice) {
    auto model = joinedModel();
    struct Case {
        IncomingIdeaRoll roll;
        std::optional<int64_t> serial;
    };
    for (const auto& [roll, serial] :
         {Case{{"friend", 2}, 1}, Case{{"friend", 2}, 2}, Case{{"Friend", 1}, {}}, Case{{"pets", 1}, {}},
          Case{{"group", -1}, {}}, Case{{"group", 0}, 3}}) {
        SCOPED_TRACE(roll.audience + " " + std::to_string(roll.index));
        const auto before = model->live().heardIdeaRoll();
        live->play(live->rolls, roll);
        pump();
        if (!serial) {
            EXPECT_EQ(model->live().heardIdeaRoll(), before);
            continue;
        }
        ASSERT_TRUE(model->live().heardIdeaRoll());
        EXPECT_EQ(model->live().heardIdeaRoll()->serial, *serial);
        EXPECT_EQ(model->live().heardIdeaRoll()->index, roll.index);
    }
}

TEST_F(CanvasLiveTest, TheDraftIsStampedOnceAndAnEmptyCommitCallsNothing) {
    live->session = "s1";
    live->room = "r1";
    auto model = joinedModel();
    // Nothing drawn: nothing to stamp.
    EXPECT_FALSE(model->document().draft().roomID);
    draw(*model, 3, 5);
    EXPECT_EQ(model->document().draft().liveSessionID, "s1");
    EXPECT_EQ(model->document().draft().roomID, "r1");
    live->session = "s2";
    live->room = "r2";
    draw(*model, 3, 5);
    EXPECT_EQ(model->document().draft().roomID, "r1");

    live->take();
    model->sharing().withdrawSharedMarks({}, {});
    EXPECT_TRUE(live->calls.empty());
    const auto strokeID = model->document().draft().pending().front().id();
    model->sharing().withdrawSharedMarks({strokeID}, {"c"});
    EXPECT_EQ(live->take(), (std::vector<std::string>{"commit " + strokeID + " | c"}));
    EXPECT_FALSE(model->sharing().sharedMarks().contains(strokeID));
}

TEST_F(CanvasLiveTest, AMovedStickerIsSharedAtMostEvery50MillisecondsAndItsLastPlaceAlways) {
    auto model = joinedModel();
    model->shapes().chooseShapeTool();
    model->handleInput(
        {Event::begin(timedAt(0.2F, 0.2F)), Event::extend({timedAt(0.4F, 0.4F)}), Event::end()});
    ASSERT_TRUE(model->hand().activeSticker());
    const auto id = model->hand().activeSticker()->stickerID;
    live->take();
    for (int move = 0; move < 10; ++move) {
        now += 10;
        model->hand().moveHeld(0.01F, 0);
    }
    // Moves 10 ms apart for 100 ms: at once at 10 and 60 ms, those between and after wait for
    // one delayed share.
    EXPECT_EQ(live->take(), (std::vector<std::string>(2, "sticker " + id)));
    sleeps.wakeAll();
    pump();
    EXPECT_EQ(live->take(), (std::vector<std::string>{"sticker " + id}));
    EXPECT_EQ(model->sharing().sharedMarks().at(id), Mark::image(*model->hand().activeSticker()));
}

TEST_F(CanvasLiveTest, PeerMarksKnownOrErasedHereAreLeftOutOnceAPeerHandedOver) {
    auto model = joinedModel();
    EXPECT_EQ(model->live().adoptRoomCommit(), model->document().draft());

    const PeerIdentity leo{"u3", "d3"};
    auto canvas = withPeerStroke(withPeerStroke(SessionCanvas(), mia, "m1"), mia, "m2");
    model->live().applyRemote(canvas);
    model->document().replaceDraft(model->document().draft().add(strokeOf("own", 2)));
    model->live().applyRemote(withPeerStroke(canvas, leo, "l1"));
    live->play(live->commits, RoomCommit{.by = leo, .markIds = {"m1"}, .commentIds = {}});
    pump();
    model->document().replaceDraft(model->document().draft().dismiss({"m2"}));
    EXPECT_EQ(idsOf(model->live().remoteMarksInProgress()), (std::vector<std::string>{"l1"}));
    // No one handed over yet: every peer mark is drawn, known or not.
    EXPECT_EQ(idsOf(model->live().remoteMarksToShow()), (std::vector<std::string>{"m1", "m2", "l1"}));

    model->live().applyRemote(withPeerStroke(canvas, leo, "l1").handingOver("d2"));
    EXPECT_EQ(idsOf(model->live().remoteMarksToShow()), (std::vector<std::string>{"l1"}));
    EXPECT_TRUE(model->live().remoteMarksForDraft().empty());
    // The post holds the user's and the peers' marks in the order this canvas first saw them.
    model->live().applyRemote(
        withPeerStroke(withPeerStroke(SessionCanvas(), mia, "m3"), leo, "l1").handingOver("d2"));
    const auto posted = model->live().adoptRoomCommit();
    EXPECT_EQ(idsOf(posted.pending()), (std::vector<std::string>{"own", "l1", "m3"}));
    EXPECT_TRUE(posted.undoLog().empty());

    // A commit taking a mark hides it with no new canvas from the room, and so does an erase.
    EXPECT_EQ(idsOf(model->live().remoteMarksToShow()), (std::vector<std::string>{"m3", "l1"}));
    live->play(live->commits, RoomCommit{.by = leo, .markIds = {"l1"}, .commentIds = {}});
    pump();
    EXPECT_EQ(idsOf(model->live().remoteMarksToShow()), (std::vector<std::string>{"m3"}));
    model->live().applyRemote(withPeerStroke(withPeerStroke(canvas, leo, "l2"), leo, "l3").handingOver("d2"));
    model->document().replaceDraft(model->document().draft().dismiss({"l3"}));
    EXPECT_EQ(idsOf(model->live().remoteMarksToShow()), (std::vector<std::string>{"l2"}));
}

TEST_F(CanvasLiveTest, EveryCanvasCountsAFrameAndOnlyChangedFinishedMarksARevision) {
    auto model = joinedModel();
    const auto begun = withPeerStroke(SessionCanvas(), mia, "m1")
                           .applying(LiveStrokeOperation::Begin{.strokeId = "m2",
                                                                .colorARGB = 0xFF000000,
                                                                .width = 0.01F,
                                                                .points = {timedAt(0.2F, 0.2F)}},
                                     mia, mia);
    const auto grown = begun.applying(LiveStrokeOperation::Points{"m2", {timedAt(0.4F, 0.4F)}}, mia, mia);
    model->live().applyRemote(begun);
    ASSERT_EQ(model->live().remoteRevision(), 1);
    const struct {
        std::string what;
        SessionCanvas canvas;
        int64_t revisions;
    } frames[] = {
        {"the same canvas", begun, 0},
        {"a stroke in progress grown", grown, 0},
        {"equal marks in new lists", withPeerStroke(SessionCanvas(), mia, "m1"), 0},
        {"a device with nothing finished",
         begun.applying(LiveStrokeOperation::Begin{.strokeId = "l1", .points = {timedAt(0.5F, 0.5F)}},
                        PeerIdentity{"u3", "d3"}, PeerIdentity{"u3", "d3"}),
         0},
        {"a stroke ended", grown.applying(LiveStrokeOperation::End{"m2"}, mia, mia), 1},
        {"a device gone with its marks", SessionCanvas(), 1},
    };
    for (const auto& frame : frames) {
        const auto before = model->live().remoteRevision();
        const auto counted = model->live().remoteFrame();
        model->live().applyRemote(frame.canvas);
        EXPECT_EQ(model->live().remoteFrame(), counted + 1) << frame.what;
        EXPECT_EQ(model->live().remoteRevision(), before + frame.revisions) << frame.what;
        EXPECT_EQ(idsOf(model->live().remoteMarksToShow()), idsOf(frame.canvas.completedMarks()))
            << frame.what;
    }
}

TEST_F(CanvasLiveTest, ACommentTakesTheLiveRoadUnlessThePostedNotesRoomHasNoOneToReadIt) {
    live->room = "r1";
    auto model = joinedModel();
    // Not posted: live in the room, to every peer.
    send(*model, "first");
    auto stored = rows();
    ASSERT_EQ(stored.size(), 1U);
    EXPECT_EQ(stored[0].state, CommentState::live);
    EXPECT_EQ(stored[0].roomId, "r1");
    EXPECT_EQ(live->take(), (std::vector<std::string>{"comment " + stored[0].commentId + " first to all"}));

    // Posted, and no one else in the room takes comments: queued for the server, with no room.
    live->play(live->commits, RoomCommit{.by = mia, .markIds = {}, .commentIds = {}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return model->comments().postedLiveNote(); }, 5000));
    pump();
    live->take();
    send(*model, "second");
    stored = rows();
    ASSERT_EQ(stored.size(), 2U);
    EXPECT_EQ(stored[1].state, CommentState::queued);
    EXPECT_FALSE(stored[1].roomId);
    EXPECT_TRUE(live->calls.empty());

    // Mia's device takes comments: live again.
    const std::vector<LivePeer> withMia{{"u2", true, "d2"}};
    live->play(live->commentPeerLists, withMia);
    ASSERT_TRUE(QTest::qWaitFor([&] { return model->comments().commentPeers() == withMia; }, 5000));
    pump();
    live->take();
    send(*model, "third");
    stored = rows();
    ASSERT_EQ(stored.size(), 3U);
    EXPECT_EQ(stored[2].state, CommentState::live);
    EXPECT_EQ(live->take(), (std::vector<std::string>{"comment " + stored[2].commentId + " third to all"}));
}

TEST_F(CanvasLiveTest, APeersCommentIsStoredUnderTheOpenNoteAndShowsOneBubbleAtATime) {
    auto model = joinedModel();
    live->play(live->comments, fromMia("k1", "hi"));
    live->play(live->comments, fromMia("k2", "again"));
    live->play(live->comments, fromMia("k3", std::string(300, 'x'))); // too long: dropped
    live->play(live->comments, fromMia("k2", "a repeat"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return model->comments().commentThread().size() == 2; }, 5000));
    pump();
    const auto stored = rows();
    ASSERT_EQ(stored.size(), 2U);
    EXPECT_EQ(stored[0].authorDeviceId, "d2");
    EXPECT_EQ(stored[0].roomId, "r1");
    EXPECT_EQ(model->comments().commentBubbles(),
              (std::map<std::string, CommentBubble>{{"u2", {"k2", "again"}}}));
    EXPECT_EQ(model->comments().commentThread().size(), 2U);
    EXPECT_EQ(model->comments().unseenCommentCount(), 2);
    // The first bubble's end leaves the second; its own end takes it.
    sleeps.wakeAll();
    pump();
    EXPECT_TRUE(model->comments().commentBubbles().empty());

    live->play(live->comments, fromMia("k4", "open?"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return model->comments().commentBubbles().size() == 1; }, 5000));
    model->comments().openComments();
    EXPECT_TRUE(model->comments().commentBubbles().empty());
    live->play(live->comments, fromMia("k5", "while open"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return rows().size() == 4; }, 5000));
    pump();
    EXPECT_TRUE(model->comments().commentBubbles().empty());
}

TEST_F(CanvasLiveTest, OwnLiveCommentsGoToEachNewReaderOnceAndAgainWhenTheyReturn) {
    live->room = "r1";
    auto model = joinedModel();
    send(*model, "mine");
    const auto id = rows().at(0).commentId;
    live->take();
    const std::vector<LivePeer> withMia{{"u2", true, "d2"}, {"me", true, "d9"}};
    // The comment goes out in a task of its own: wait for it rather than for turns of the event loop.
    const auto sentOnce = [&] {
        EXPECT_TRUE(QTest::qWaitFor([&] { return !live->calls.empty(); }, 5000));
        pump();
        return live->take();
    };
    live->play(live->commentPeerLists, withMia);
    EXPECT_EQ(sentOnce(), (std::vector<std::string>{"comment " + id + " mine to d2"}));
    live->play(live->commentPeerLists, withMia);
    live->play(live->commentPeerLists, std::vector<LivePeer>{});
    pump();
    EXPECT_TRUE(live->calls.empty());
    live->play(live->commentPeerLists, withMia);
    EXPECT_EQ(sentOnce(), (std::vector<std::string>{"comment " + id + " mine to d2"}));
}

TEST_F(CanvasLiveTest, WhenThePostedNotesLastReaderLeavesEveryLiveCommentIsQueued) {
    int sends = 0;
    comments = commentStore([&] { ++sends; });
    live->room = "r1";
    auto model = joinedModel();
    const std::vector<LivePeer> withMia{{"u2", true, "d2"}};
    const auto hear = [&](const std::vector<LivePeer>& peers) {
        live->play(live->commentPeerLists, peers);
        ASSERT_TRUE(QTest::qWaitFor([&] { return model->comments().commentPeers() == peers; }, 5000));
    };
    const auto allAre = [&](CommentState state) {
        return std::ranges::all_of(rows(), [state](const auto& row) { return row.state == state; });
    };
    hear(withMia);
    live->play(live->comments, fromMia("k1", "hi"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return rows().size() == 1; }, 5000));
    send(*model, "mine");
    ASSERT_EQ(rows().size(), 2U);
    // Unposted: the reader leaving queues nothing.
    hear({});
    pump();
    EXPECT_TRUE(allAre(CommentState::live));

    hear(withMia);
    model->comments().liveNotePosted();
    // Posting reconciled the note once: Mia's comment and the user's are queued for the server.
    EXPECT_TRUE(QTest::qWaitFor([&] { return allAre(CommentState::queued); }, 5000));
    pump();
    EXPECT_EQ(sends, 1);
}

// Handed over, the drawing is saved as a draft of the live note, which the others send: a new note's
// draft would post a second copy.
TEST_F(CanvasLiveTest, SavingAFreshNoteOthersDrawInLeavesItOnTheServerForThemAndDraftsTheLiveNote) {
    for (const bool joined : {false, true}) {
        SCOPED_TRACE(joined);
        live = std::make_shared<RecordingLive>();
        hold = std::make_shared<RecordingHold>();
        conversation = joined ? "c-joined" : "c-alone";
        auto model = joinedModel();
        draw(*model, 3, 5);
        if (joined) {
            live->play(live->peers, std::vector<PeerIdentity>{mia});
            pump();
        }
        ASSERT_EQ(model->live().participants().empty(), !joined);
        QCoro::waitFor(model->posts().leaveKeepingDraft());
        EXPECT_EQ(hold->ended, std::vector<bool>{joined}) << "released as sent only while others draw";
        const auto newNotes = savedDraft("draft:" + conversation);
        const auto liveNotes = savedDraft("n1");
        ASSERT_EQ(joined ? liveNotes : newNotes, model->document().draft());
        EXPECT_FALSE(joined ? newNotes : liveNotes);
        EXPECT_EQ(drafts->compositeURL("n1").has_value(), joined);
        EXPECT_EQ(drafts->compositeURL("draft:" + conversation).has_value(), !joined);
        model->live().stopLive();
        EXPECT_EQ(live->take().back(), "leave n1 keeping") << "the drawing is handed over";
    }
}

TEST_F(CanvasLiveTest, StoppingOnAFreshNoteNobodyJoinedDropsItsLiveCommentsAndLeavesKeepingWork) {
    live->room = "r1";
    auto model = joinedModel();
    send(*model, "note to self");
    draw(*model, 3, 5);
    ASSERT_EQ(rows().size(), 1U);
    live->take();
    model->live().stopLive();
    // The dropped comments leave the store in a task of their own.
    ASSERT_TRUE(QTest::qWaitFor([&] { return rows().empty(); }, 5000));
    EXPECT_EQ(live->take().back(), "leave n1 keeping");
}

} // namespace orvi
