#include "tests/Orvi/CanvasScreen/ScreenTesting.h"

#include "Orvi/Canvas/Surface/DrawingCanvasUIView.h"
#include "Orvi/CanvasScreen/CanvasScreen.h"
#include "Orvi/CanvasScreen/CommentRow.h"
#include "Orvi/CanvasScreen/CommentsButton.h"
#include "Orvi/CanvasScreen/CommentsComposer.h"
#include "Orvi/CanvasScreen/CommentsKeyboard.h"
#include "Orvi/CanvasScreen/CommentsThread.h"

#include <QAbstractButton>
#include <QPlainTextEdit>
#include <QTest>

using namespace orvi;
using namespace orvi::testing;

namespace {

TEST(CommentsButton, BadgeLabelAndRingFollowTheCounts) {
    struct Case {
        int64_t total, unseen;
        QString badge, label;
    };
    for (const Case& each :
         {Case{0, 0, "", localized("comments_button")}, Case{1, 0, "", "1 comment"},
          Case{3, 0, "", "3 comments"}, Case{4, 1, "1", "1 new comment"}, Case{7, 7, "7", "7 new comments"},
          Case{120, 99, "99", "99 new comments"}, Case{300, 250, "99+", "250 new comments"}}) {
        CommentsButton button([] {});
        button.showCounts(each.total, each.unseen, false);
        EXPECT_EQ(CommentsButton::badgeText(each.unseen), each.badge) << each.unseen;
        EXPECT_EQ(button.accessibleName(), each.label) << each.total << " " << each.unseen;
    }
    int taps = 0;
    CommentsButton button([&] { ++taps; });
    // First shown with five new ones: no ring; more new ones light it; fewer do not.
    button.showCounts(5, 5, true);
    EXPECT_EQ(button.pulse(), 0);
    button.showCounts(6, 6, true);
    EXPECT_EQ(button.pulse(), 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return button.pulse() == 0; }, 5000));
    button.showCounts(6, 0, true);
    EXPECT_EQ(button.pulse(), 0);
    // Read only changes the look, not the tap.
    button.click();
    EXPECT_EQ(taps, 1);
}

TEST(CommentsLayout, TheComposerAndTheListKeepAboveTheKeyboard) {
    EXPECT_EQ(CommentsComposer::capsuleBottom(0, CommentsComposer::collapsedSide), 22);
    EXPECT_EQ(CommentsComposer::capsuleBottom(0, CommentsComposer::expandedHeight), 12);
    EXPECT_EQ(CommentsComposer::capsuleBottom(300, CommentsComposer::expandedHeight), 308);
    EXPECT_EQ(CommentsThread::bottomPadding(5), 0);
    EXPECT_EQ(CommentsThread::bottomPadding(300), 292);
    EXPECT_EQ(CommentsKeyboard::liftOf({}, 844, 34), 0);
    EXPECT_EQ(CommentsKeyboard::liftOf(QRectF(0, 544, 390, 300), 844, 34), 266);
}

TEST(CommentRow, AgesAndInitials) {
    const int64_t now = 10'000'000;
    EXPECT_EQ(CommentRow::age(now - 59'000, now), localized("comments_just_now"));
    EXPECT_EQ(CommentRow::age(now + 5'000, now), localized("comments_just_now"));
    EXPECT_EQ(CommentRow::age(now - 60'000, now), localizedFormat("comments_minutes_ago", {"1"}));
    EXPECT_EQ(CommentRow::age(now - 7'200'000, now), localizedFormat("comments_hours_ago", {"2"}));
    EXPECT_EQ(CommentRow::initials("ada lovelace"), "AD");
    EXPECT_EQ(CommentRow::initials("1 2 3"), "?");
}

// The drawing screen of a posted note with its comments in the real comment store, in a
// phone-sized window.
class CommentsAreaTest : public ScreenTest {
  protected:
    void SetUp() override {
        ScreenTest::SetUp();
        notes->note = Note{.noteId = "n1", .conversationId = "c1", .currentSequence = 2, .updatedAt = 5000};
        comments = commentStore([this] { ++sends; });
    }
    void TearDown() override {
        window.reset();
        ScreenTest::TearDown();
    }
    void show(CanvasTarget target = CanvasTarget::note(EntityID<NoteKind>("n1"))) {
        makeScreenFor(makeModel(std::move(target), {.contributions = notes, .comments = comments}));
        auto inputs = state->inputs();
        state.reset();
        window = std::make_unique<QWidget>();
        screen = new CanvasScreen(std::move(inputs), window.get(), frames);
        window->resize(390, 844);
        screen->resize(390, 844);
        window->show();
        waitUntil([&] { return screen->state().model().document().loaded(); });
        settle();
    }
    void settle() {
        for (int round = 0; round < 10; ++round) {
            QTest::qWait(5);
            animations.advance(300);
            frames.advance(0.3);
        }
    }
    // Steps the animations and frames until `done` holds, for what comes back through the comment
    // store on its own threads.
    template <class Done> void settleUntil(Done done) {
        waitUntil([&] {
            animations.advance(300);
            frames.advance(0.3);
            return done();
        });
    }
    void store(const std::string& id, const std::string& author, CommentState state = CommentState::saved) {
        NoteComment comment{.noteId = "n1",
                            .commentId = id,
                            .authorUserId = author,
                            .authorDeviceId = "d9",
                            .body = "about " + id,
                            .clientCreatedAt = 1000,
                            .state = state,
                            .sequence = std::nullopt,
                            .roomId = std::nullopt};
        ASSERT_TRUE(QCoro::waitFor(storage->composeComment(comment, true, 1000)));
        comments->notifyWatchers();
    }
    template <class T = QWidget> T* find(const QString& identifier) {
        return window->findChild<T*>(identifier);
    }
    CanvasModel& shown() { return screen->state().model(); }

    std::shared_ptr<NoteService> notes = std::make_shared<NoteService>();
    std::shared_ptr<CommentStore> comments;
    int sends = 0;
    std::unique_ptr<QWidget> window;
    CanvasScreen* screen = nullptr;
};

TEST_F(CommentsAreaTest, TheButtonOpensTheThreadOverTheDrawingAndARowTapClosesIt) {
    store("a", "friend");
    store("b", "u1");
    show();
    auto* button = find<CommentsButton>("canvas.comments");
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isVisible());
    EXPECT_EQ(button->accessibleName(), QString("1 new comment"));
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(26, 30));
    settle();
    ASSERT_TRUE(shown().comments().commentsOpen());
    auto* thread = find<CommentsThread>("canvas.comments-thread");
    ASSERT_NE(thread, nullptr);
    EXPECT_TRUE(thread->isVisible());
    EXPECT_EQ(thread->findChildren<CommentRow*>().size(), 2);
    EXPECT_EQ(thread->geometry(), screen->canvas()->parentWidget()->geometry());
    // The bottom row closes it; the button beneath does not open it again.
    auto* closer = find("canvas.comments-row-close");
    ASSERT_TRUE(closer && closer->isVisible());
    QTest::mouseClick(closer, Qt::LeftButton, {}, QPoint(30, 48));
    settle();
    EXPECT_FALSE(shown().comments().commentsOpen());
    EXPECT_EQ(find<CommentsThread>("canvas.comments-thread"), nullptr);
    // The read marker stored on closing comes back through the store's watch.
    settleUntil([&] { return shown().comments().unseenCommentCount() == 0; });
}

TEST_F(CommentsAreaTest, EscapeClosesTheOpenCommentsAndOnlyThenLeavesTheCanvas) {
    store("a", "friend");
    show();
    shown().comments().openComments();
    settle();
    auto* field = find<QPlainTextEdit>("canvas.comment-field");
    ASSERT_TRUE(field);
    field->setFocus();
    QTest::keyClick(field, Qt::Key_Escape);
    settle();
    EXPECT_FALSE(shown().comments().commentsOpen());
    EXPECT_FALSE(screen->state().leaving());
    EXPECT_EQ(closes, 0) << "the canvas stays";
    QTest::keyClick(window.get(), Qt::Key_Escape);
    waitUntil([&] { return closes == 1; });
}

// Going back from a blank note asks first when a discard would lose the person's own comment: one
// on a note not yet on the server. Another's comment, or a posted note, leaves at once.
TEST_F(CommentsAreaTest, LeavingABlankUnpostedNoteWithOwnCommentsAsksFirst) {
    const auto leavesAtOnce = [&] {
        show();
        const int before = closes;
        screen->state().goBack();
        settle();
        const bool asked = screen->state().leaving();
        if (!asked) {
            waitUntil([&] { return closes > before; });
        }
        return !asked;
    };
    notes->note.currentSequence = 0;
    store("theirs", "friend");
    EXPECT_TRUE(leavesAtOnce()) << "only another's comment";
    store("mine", "u1");
    EXPECT_FALSE(leavesAtOnce()) << "the person's own comment on a note not yet sent";
    EXPECT_NE(find("canvas.leave.discard"), nullptr) << "the leave card asks";
    notes->note.currentSequence = 2;
    EXPECT_TRUE(leavesAtOnce()) << "a posted note keeps its comments";
}

TEST_F(CommentsAreaTest, TheComposerSendsAQueuedCommentOnAPostedNote) {
    show();
    shown().comments().openComments();
    settle();
    auto* field = find<QPlainTextEdit>("canvas.comment-field");
    auto* send = find<QAbstractButton>("canvas.comment-send");
    ASSERT_TRUE(field && send);
    EXPECT_FALSE(send->isEnabled());
    QTest::keyClicks(field, "nice ink");
    EXPECT_EQ(shown().comments().commentDraft(), "nice ink");
    EXPECT_TRUE(send->isEnabled());
    send->click();
    waitUntil([&] { return !shown().comments().commentSending(); });
    settle();
    const auto thread = QCoro::waitFor(storage->commentThread("n1")).value_or(std::vector<NoteComment>{});
    ASSERT_EQ(thread.size(), 1U);
    EXPECT_EQ(thread[0].state, CommentState::queued);
    EXPECT_EQ(sends, 1);
    EXPECT_EQ(field->toPlainText(), "");
    EXPECT_EQ(find<CommentsThread>("canvas.comments-thread")->findChildren<CommentRow*>().size(), 1);
}

TEST_F(CommentsAreaTest, ReturnSendsTheCommentAndShiftReturnBreaksItsLine) {
    show();
    shown().comments().openComments();
    settle();
    auto* field = find<QPlainTextEdit>("canvas.comment-field");
    ASSERT_TRUE(field);
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_FALSE(shown().comments().commentSending()) << "nothing to send";
    QTest::keyClicks(field, "nice");
    QTest::keyClick(field, Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(field, "ink");
    EXPECT_EQ(shown().comments().commentDraft(), "nice\nink");
    QTest::keyClick(field, Qt::Key_Return);
    waitUntil([&] { return !shown().comments().commentSending(); });
    settle();
    const auto thread = QCoro::waitFor(storage->commentThread("n1")).value_or(std::vector<NoteComment>{});
    ASSERT_EQ(thread.size(), 1U);
    EXPECT_EQ(thread[0].body, "nice\nink");
    EXPECT_EQ(field->toPlainText(), "");
}

TEST_F(CommentsAreaTest, AnOwnBlockedCommentOffersARetryThatQueuesItAgain) {
    store("stuck", "u1", CommentState::blocked);
    show();
    shown().comments().openComments();
    settle();
    auto* retry = find<QAbstractButton>("canvas.comment-retry");
    ASSERT_NE(retry, nullptr);
    retry->click();
    waitUntil([&] { return sends == 1; });
    EXPECT_EQ(QCoro::waitFor(storage->commentThread("n1")).value_or(std::vector<NoteComment>{}).at(0).state,
              CommentState::queued);
}

TEST_F(CommentsAreaTest, ANewNoteWithoutANoteShowsNoButtonForAScratchDrawing) {
    show(CanvasTarget::scratch());
    EXPECT_FALSE(find("canvas.comments")->isVisible());
}

} // namespace
