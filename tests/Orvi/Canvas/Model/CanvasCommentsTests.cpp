#include "tests/Orvi/Canvas/Model/CanvasTesting.h"

#include "Orvi/Domain/CanonicalUUID.h"

#include <QTest>

#include <memory>

namespace orvi {

using namespace testing;

namespace {

class CanvasCommentsTest : public CanvasStoreTest {
  protected:
    std::unique_ptr<CanvasModel> makeModel(CanvasTarget target, bool withStore = true,
                                           std::shared_ptr<FreshNoteHold> hold = heldNote()) {
        CanvasModel::Services services;
        services.drafts = drafts;
        services.freshNote = std::move(hold);
        services.contributions = std::make_shared<NoContributions>();
        if (withStore) {
            services.comments = std::make_shared<CountingComments>(commentStore(), calls);
        }
        return std::make_unique<CanvasModel>(CanvasAuthor{"me", "d1"}, std::move(target), std::nullopt,
                                             std::move(services));
    }
    std::unique_ptr<CanvasModel> openModel(CanvasTarget target = opened()) {
        auto model = makeModel(std::move(target));
        QCoro::waitFor(model->opening().open());
        settleComments();
        return model;
    }
    // A canvas of a new note whose identifier is reserved, though no note exists under it yet.
    static std::shared_ptr<RecordingHold> heldNote() {
        auto hold = std::make_shared<RecordingHold>();
        hold->held = "n1";
        return hold;
    }
    // The canvas of note n1, which this computer has not cached yet.
    static CanvasTarget opened() { return CanvasTarget::note(EntityID<NoteKind>("n1")); }
    static CanvasTarget conversation() {
        return CanvasTarget::conversation(EntityID<ConversationKind>("c1"));
    }
    // Until no comment call is under way over three rounds of events in a row: an answer hands
    // work on (a reload after a change, the read marker after a reload) through queued events.
    void settleComments() {
        int quietRounds = 0;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                QCoreApplication::processEvents();
                quietRounds = calls.underWay == 0 ? quietRounds + 1 : 0;
                return quietRounds >= 3;
            },
            30'000));
    }
    NoteComment stored(std::string id, std::string author, int64_t createdAt,
                       CommentState state = CommentState::saved) {
        NoteComment comment{.noteId = "n1",
                            .commentId = std::move(id),
                            .authorUserId = std::move(author),
                            .authorDeviceId = "d9",
                            .body = "hello",
                            .clientCreatedAt = createdAt,
                            .state = state,
                            .sequence = std::nullopt,
                            .roomId = std::nullopt};
        EXPECT_TRUE(QCoro::waitFor(storage->composeComment(comment, true, createdAt)));
        return comment;
    }
    std::vector<NoteComment> rows() {
        return QCoro::waitFor(storage->commentThread("n1")).value_or(std::vector<NoteComment>{});
    }
    CountedCalls calls;
};

} // namespace

TEST_F(CanvasCommentsTest, WithoutAStoreOrANoteNothingHappens) {
    auto offline = makeModel(conversation(), false);
    QCoro::waitFor(offline->opening().open());
    offline->comments().openComments();
    offline->comments().setCommentDraft("hi");
    offline->comments().sendComment();
    settleComments();
    EXPECT_FALSE(offline->comments().commentsOpen());
    EXPECT_FALSE(offline->comments().canComment());
    EXPECT_TRUE(offline->comments().commentThread().empty());

    auto scratch = makeModel(CanvasTarget::scratch(), true, nullptr);
    QCoro::waitFor(scratch->opening().open());
    settleComments();
    scratch->comments().openComments();
    EXPECT_FALSE(scratch->comments().commentsOpen());

    // A conversation's canvas without a note, or with a new note not sent yet, opens an empty
    // thread the user cannot write in.
    for (auto hold : {std::shared_ptr<FreshNoteHold>(), std::shared_ptr<FreshNoteHold>(heldNote())}) {
        auto unsent = makeModel(conversation(), true, hold);
        QCoro::waitFor(unsent->opening().open());
        settleComments();
        unsent->comments().openComments();
        EXPECT_TRUE(unsent->comments().commentsOpen());
        EXPECT_FALSE(unsent->comments().canComment());
        EXPECT_EQ(unsent->comments().commentNoteID(), std::nullopt);
        unsent->comments().setCommentDraft("hi");
        unsent->comments().sendComment();
        settleComments();
        EXPECT_TRUE(rows().empty());
    }
}

TEST_F(CanvasCommentsTest, TheThreadFollowsTheStoreAndCountsOnlyOthersNewerThanTheReadMarker) {
    QCoro::waitFor(storage->markCommentsRead("n1", 2000));
    stored("old", "friend", 1000);
    stored("atMarker", "friend", 2000);
    stored("mine", "me", 5000);
    auto model = openModel();
    EXPECT_TRUE(model->comments().canComment());
    EXPECT_EQ(model->comments().commentThread().size(), 3U);
    EXPECT_EQ(model->comments().commentReadAt(), 2000);
    EXPECT_EQ(model->comments().unseenCommentCount(), 0);
    stored("new", "friend", 3000);
    model->setup().services().comments->notifyWatchers();
    settleComments();
    EXPECT_EQ(model->comments().commentThread().size(), 4U);
    EXPECT_EQ(model->comments().unseenCommentCount(), 1);
    // Open, nothing is unseen; opening records the thread read up to now.
    model->comments().openComments();
    EXPECT_EQ(model->comments().unseenCommentCount(), 0);
    settleComments();
    EXPECT_GT(model->comments().commentReadAt(), 3000);
    model->comments().closeComments();
    EXPECT_EQ(model->comments().unseenCommentCount(), 0);
    // The watch stops with the model's say-so.
    model->comments().stopCommentWatch();
    stored("later", "friend", wallClock() + 60'000);
    model->setup().services().comments->notifyWatchers();
    settleComments();
    EXPECT_EQ(model->comments().commentThread().size(), 4U);
}

TEST_F(CanvasCommentsTest, ASendStoresTheDraftOnceAndClearsIt) {
    auto model = openModel();
    model->comments().setCommentDraft("  ");
    model->comments().sendComment();
    settleComments();
    // Blank: nothing stored, no problem, the text stays.
    EXPECT_TRUE(rows().empty());
    EXPECT_EQ(model->comments().commentDraft(), "  ");
    EXPECT_FALSE(model->comments().commentProblem());
    EXPECT_FALSE(model->comments().commentSending());

    model->comments().setCommentDraft("first");
    model->comments().sendComment();
    EXPECT_TRUE(model->comments().commentSending());
    model->comments().sendComment(); // refused while one is under way
    settleComments();
    const auto thread = rows();
    ASSERT_EQ(thread.size(), 1U);
    EXPECT_EQ(thread[0].body, "first");
    EXPECT_EQ(thread[0].authorUserId, "me");
    EXPECT_EQ(thread[0].authorDeviceId, "d1");
    // The note is not known to be on the server: the comment stays live with it.
    EXPECT_EQ(thread[0].state, CommentState::live);
    EXPECT_TRUE(canonicalUUIDString(thread[0].commentId));
    EXPECT_EQ(model->comments().commentDraft(), "");
    EXPECT_FALSE(model->comments().commentSending());
    EXPECT_EQ(model->comments().commentThread().size(), 1U);
}

TEST_F(CanvasCommentsTest, AFullLiveRoomKeepsTheTextAndSaysSoUntilItIsEdited) {
    for (int i = 0; i < 100; ++i) {
        NoteComment live = stored("c" + std::to_string(i), "friend", 1000 + i, CommentState::live);
        (void)live;
    }
    auto model = openModel();
    model->comments().setCommentDraft("one more");
    model->comments().sendComment();
    settleComments();
    EXPECT_EQ(model->comments().commentProblem(), CommentProblem::threadFull);
    EXPECT_EQ(model->comments().commentDraft(), "one more");
    model->comments().setCommentDraft("one more!");
    EXPECT_FALSE(model->comments().commentProblem());
}

} // namespace orvi
