#include "Orvi/Live/LinksCanvasSession.h"

#include "Orvi/Canvas/Model/CanvasModel.h"
#include "Orvi/Canvas/Surface/DrawingCanvasUIView.h"
#include "tests/OrviLive/Support/EngineFixture.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QTest>
#include <gmock/gmock.h>

#include <ranges>

using namespace orvi;
using ::testing::ElementsAre;

namespace {

// Pictures by id as bytes, recording which were read.
class RecordingPictures : public CanvasPictures {
  public:
    QCoro::Task<std::expected<StickerImage, PictureError>> importSticker(std::vector<uint8_t>) override {
        co_return std::unexpected(PictureError::unreadable());
    }
    QCoro::Task<std::shared_ptr<const PictureBitmap>> bitmap(std::string) override {
        co_return std::shared_ptr<const PictureBitmap>();
    }
    QCoro::Task<std::optional<std::vector<uint8_t>>> pngData(std::string imageID) override {
        read.push_back(imageID);
        const auto found = stored.find(imageID);
        co_return found == stored.end() ? std::nullopt : std::optional(found->second);
    }
    QCoro::Task<bool> store(std::vector<uint8_t>, std::string) override { co_return false; }
    QCoro::Task<> remove(std::string) override { co_return; }

    std::map<std::string, std::vector<uint8_t>> stored;
    std::vector<std::string> read;
};

// A canvas on its surface, opened on a note whose one line came with an earlier revision.
class ShownCanvas {
  public:
    explicit ShownCanvas(std::shared_ptr<LiveCanvasSession> live)
        : model_(CanvasAuthor{"user-me", "device-me"}, CanvasTarget::scratch(), std::nullopt,
                 {.live = std::move(live)}) {
        QCoro::waitFor(model_.opening().open());
        const auto line =
            *Stroke::make("line", "user-b", "device-b", DrawingTool::pen, 0xFF000000, 0.02F,
                          {{.x = 0.2F, .y = 0.5F}, {.x = 0.8F, .y = 0.5F}}, 1, {}, std::nullopt);
        model_.document().replaceDraft(DrawingDraft(model_.document().draft().background, {Mark::ink(line)},
                                                    {}, {}, std::nullopt, std::nullopt, {}, {}));
        model_.live().followLive();
        view_.setModel(&model_);
        view_.resize(120, 160);
        view_.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&view_));
    }
    CanvasModel& model() { return model_; }
    // The canvas as its surface composes it.
    std::vector<uint8_t> picture() {
        view_.update();
        (void)view_.grab();
        const PixelSurface* frame = view_.frame();
        if (!frame) {
            return {};
        }
        const auto bytes = frame->bytes();
        return {bytes.begin(), bytes.end()};
    }

  private:
    CanvasModel model_;
    DrawingCanvasUIView view_;
};

class CanvasSession : public EngineFixture {
  protected:
    std::shared_ptr<FakeTransport> transport;
    std::shared_ptr<RecordingPictures> pictures = std::make_shared<RecordingPictures>();
    std::vector<Conversation> cached;
    std::unique_ptr<LinksCanvasSession> session;
    // What the transport had sent once the canvas joined, left out of `sent()`.
    size_t sentBeforeJoin = 0;
    TaskScope mainThreadCalls;

    // The engine as the app's stack gives it.
    LinksAccess access() {
        return {.links = std::shared_ptr<LiveLinks>(engine.get(), [](LiveLinks*) {}),
                .executor = runtime->executor(),
                .mainThread = MainThreadScope(mainThreadCalls)};
    }

    void SetUp() override {
        inRoom({"device-b"});
        transport = provenPeer("b");
        session = std::make_unique<LinksCanvasSession>(
            access(), pictures, [this]() -> QCoro::Task<std::vector<Conversation>> { co_return cached; });
        // The canvas of the note the links' session serves.
        session->join("conversation", "note");
        settle();
        sentBeforeJoin = transport->sentEnvelopes().size();
    }
    void TearDown() override {
        session.reset();
        settle();
        EngineFixture::TearDown();
    }
    // Runs the engine's executor and the main thread until both are idle.
    void settle() {
        for (int round = 0; round < 20; ++round) {
            runtime->advance(10);
            QCoreApplication::processEvents();
        }
    }
    std::vector<std::string> sent() const {
        std::vector<std::string> kinds;
        const auto envelopes = transport->sentEnvelopes();
        for (const auto& envelope : envelopes | std::views::drop(sentBeforeJoin)) {
            if (envelope.payload) {
                kinds.emplace_back(LiveWire::payloadCases[envelope.payload->index()].name);
            }
        }
        return kinds;
    }
    static LiveStrokeOperation begin() {
        return {LiveStrokeOperation::Begin{.strokeId = "stroke-1",
                                           .colorARGB = 0xff000000,
                                           .width = 0.01f,
                                           .points = {{.x = 0.1f, .y = 0.1f}}}};
    }
    static Sticker sticker(const std::string& id, const std::string& image,
                           std::optional<WrittenText> text = {}) {
        return *Sticker::make(id, "user-me", "device-me", image, {.x = 0.5f, .y = 0.5f}, 0.3f, 0, 1,
                              std::move(text), std::nullopt, std::nullopt);
    }
};

// The fill's placement awaits the links before it registers its send; a withdrawal that overtook
// it would find nothing to cancel and the fill would go out whole.
TEST_F(CanvasSession, ABurstReachesTheLinksInCallOrderThoughTheFillTakesLonger) {
    session->send(begin());
    session->send({LiveStrokeOperation::Points{"stroke-1", {{.x = 0.2f, .y = 0.2f}}}});
    session->send({LiveStrokeOperation::End{"stroke-1"}});
    session->placeFill(*Fill::make("fill-1", "user-me", "device-me", 64, 64, 1, 0xff00ff00,
                                   std::vector<uint8_t>(512, 0xff)));
    session->withdrawFill("fill-1");
    session->editStyle(*StyleEdit::make("restyle-1", "user-me", "device-me", "stroke-1", 0xffff0000));
    session->withdrawStyle("restyle-1");
    session->withdrawSticker("sticker-9");
    settle();
    EXPECT_THAT(sent(), ElementsAre("stroke_begin", "stroke_points", "stroke_end", "fill_withdraw",
                                    "style_edit", "style_withdraw", "sticker_withdraw"));
}

// The peer restyles the note's line and takes it back; this canvas shows each step as the peer's own
// canvas does, which holds the restyle among its marks and then no longer.
TEST_F(CanvasSession, APeersRestyleAndItsWithdrawalReachTheCanvasAsThePeerDrawsThem) {
    ShownCanvas here(std::shared_ptr<LiveCanvasSession>(session.get(), [](LiveCanvasSession*) {}));
    ShownCanvas theirs(nullptr);
    settle();
    const auto restyle = *StyleEdit::make("edit-1", "user-b", "device-b", "line", 0xFFFF0000);
    const DrawingDraft before = theirs.model().document().draft();
    const auto unstyled = theirs.picture();

    deliver("b", LiveWire::StyleEdit{"edit-1", "user-b", "device-b", "line", 0xFFFF0000});
    settle();
    theirs.model().document().replaceDraft(theirs.model().document().draft().add(restyle));
    EXPECT_THAT(here.model().live().remote().completedMarks(), ElementsAre(Mark::restyle(restyle)));
    EXPECT_NE(theirs.picture(), unstyled);
    EXPECT_EQ(here.picture(), theirs.picture());

    deliver("b", LiveWire::StyleWithdraw{"edit-1"});
    settle();
    theirs.model().document().replaceDraft(before);
    EXPECT_THAT(here.model().live().remote().completedMarks(), ::testing::IsEmpty());
    EXPECT_EQ(theirs.picture(), unstyled);
    EXPECT_EQ(here.picture(), theirs.picture());
}

TEST_F(CanvasSession, PicturesAreReadOnlyWhenAPeerStillNeedsThem) {
    pictures->stored["image-1"] = std::vector<uint8_t>(20000, 7);
    session->placeSticker(
        sticker("text-1", "", WrittenText{"hi", RevisionWire::TextFont::classic, 0xFF000000, std::nullopt}));
    session->placeSticker(sticker("picture-1", "image-1"));
    session->placeSticker(sticker("picture-2", "image-1")); // the peer has it now
    session->placeSticker(sticker("picture-3", "missing"));
    settle();
    EXPECT_THAT(pictures->read, ElementsAre("image-1", "missing"));
    EXPECT_THAT(sent(), ElementsAre("sticker_place", "sticker_image_chunk", "sticker_image_chunk",
                                    "sticker_place", "sticker_place"));
}

TEST_F(CanvasSession, JoiningANoteViewsItSoItsProvenPeersAreAskedIntoTheRoom) {
    // The links' next session of the note, in a room no one has been asked into, not yet viewed.
    LiveLinksTesting::openSession(
        *engine, LiveSession{.sessionId = "session-2", .conversationId = "conversation", .noteId = "note"},
        "room-2");
    LiveLinksTesting::setViewingNote(*engine, "");
    session->join("conversation", "note");
    settle();
    EXPECT_THAT(sent(), ElementsAre("room_invite"));
}

TEST_F(CanvasSession, JobsQueuedBeforeTheSessionGoesStillRunInOrder) {
    session->send(begin());
    session->commit({"stroke-1"}, {});
    session->sendIdeaRoll(IdeaAudience::partner, 7);
    session.reset();
    settle();
    EXPECT_THAT(sent(), ElementsAre("stroke_begin", "room_committed", "idea_roll"));
}

TEST_F(CanvasSession, IdeaRollsGoOutUnderTheirAudiencesWireNames) {
    session->sendIdeaRoll(IdeaAudience::friend_, 0);
    session->sendIdeaRoll(IdeaAudience::partner, 12);
    session->sendIdeaRoll(IdeaAudience::group, 4294967295);
    settle();
    std::vector<std::pair<std::string, uint32_t>> rolls;
    for (const auto& envelope : transport->sentEnvelopes()) {
        if (const auto* roll = envelope.payloadAs<LiveWire::IdeaRoll>()) {
            rolls.emplace_back(roll->audience, roll->index);
        }
    }
    EXPECT_THAT(rolls, ElementsAre(std::pair<std::string, uint32_t>{"friend", 0},
                                   std::pair<std::string, uint32_t>{"partner", 12},
                                   std::pair<std::string, uint32_t>{"group", 4294967295u}));
}

TEST_F(CanvasSession, TheSessionAndRoomIdsFollowTheLinks) {
    EXPECT_EQ(session->sessionID(), "session-1");
    EXPECT_EQ(session->roomID(), "room");
    engine->endSession();
    settle();
    EXPECT_EQ(session->sessionID(), std::nullopt);
    EXPECT_EQ(session->roomID(), std::nullopt);
}

TEST_F(CanvasSession, ACanvasHearsOnlyOfTheNoteItJoinedAndOfNothingBeforeItJoinsOne) {
    // A new note's canvas opens while the links still keep this note's room: it has no note to
    // join yet, and neither the room's marks nor its session are its own.
    LinksCanvasSession fresh(access(), pictures, {});
    std::vector<SessionCanvas> heardFresh;
    std::vector<SessionCanvas> heard;
    collect(fresh.canvasUpdates(), heardFresh);
    collect(session->canvasUpdates(), heard);
    deliver("b", LiveWire::StrokeBegin{.strokeId = "stroke-b",
                                       .width = 0.01f,
                                       .points = {{.x = 0.5f, .y = 0.5f}},
                                       .brushVersion = 1});
    settle();
    ASSERT_FALSE(heard.empty());
    EXPECT_FALSE(heard.back().isEmpty()) << "the note's own canvas hears the peer";
    EXPECT_TRUE(heardFresh.empty());
    EXPECT_EQ(fresh.sessionID(), std::nullopt);
    EXPECT_EQ(fresh.roomID(), std::nullopt);
    EXPECT_EQ(session->sessionID(), "session-1");
}

Task<void> readAll(AsyncStream<RoomCommit> commits, std::vector<RoomCommit>& into) {
    while (auto commit = co_await commits.next()) {
        into.push_back(std::move(*commit));
    }
}

TEST_F(CanvasSession, ASlowReaderOfCommitsLosesNoneWhileStateStreamsKeepTheNewest) {
    auto commits = session->roomCommits();
    auto canvases = session->canvasUpdates();
    settle();
    for (int i = 0; i < 100; ++i) {
        deliver("b", LiveWire::RoomCommitted{
                         .roomId = "room", .markIds = {"mark-" + std::to_string(i)}, .commentIds = {}});
        deliver("b", LiveWire::StrokeBegin{.strokeId = "stroke-" + std::to_string(i),
                                           .width = 0.01f,
                                           .points = {{.x = 0.5f, .y = 0.5f}},
                                           .brushVersion = 1});
    }
    settle();
    std::vector<RoomCommit> read;
    consumers.push_back(runtime->start(readAll(std::move(commits), read)));
    std::vector<SessionCanvas> canvasesRead;
    collect(std::move(canvases), canvasesRead);
    settle();
    ASSERT_EQ(read.size(), 100u);
    EXPECT_EQ(read.front().markIds, std::set<std::string>{"mark-0"});
    EXPECT_EQ(read.back().markIds, std::set<std::string>{"mark-99"});
    ASSERT_EQ(canvasesRead.size(), 64u);
    EXPECT_EQ(canvasesRead.back(), engine->currentCanvas());
}

TEST_F(CanvasSession, ParticipantNamesComeFromTheCachedConversation) {
    EXPECT_TRUE(QCoro::waitFor(session->participantNames("conversation")).empty());
    Conversation conversation;
    conversation.conversationId = "conversation";
    conversation.members = {{.userId = "u-1", .displayName = "Ada"},
                            {.userId = "u-2", .displayName = "Bo"},
                            {.userId = "u-1", .displayName = "Ada again"}};
    cached = {conversation};
    EXPECT_EQ(QCoro::waitFor(session->participantNames("conversation")),
              (std::map<std::string, std::string>{{"u-1", "Ada"}, {"u-2", "Bo"}}));
    EXPECT_TRUE(QCoro::waitFor(session->participantNames("elsewhere")).empty());
    LinksCanvasSession without(access(), nullptr, nullptr);
    EXPECT_TRUE(QCoro::waitFor(without.participantNames("conversation")).empty());
}

} // namespace
