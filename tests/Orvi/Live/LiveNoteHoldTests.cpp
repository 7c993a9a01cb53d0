#include "Orvi/Concurrency/Latch.h"
#include "Orvi/Domain/EntityID.h"
#include "Orvi/Live/LiveNoteHold.h"

#include "tests/Orvi/Live/ManualSleeper.h"

#include <QTest>
#include <gtest/gtest.h>

#include <deque>

namespace orvi {
namespace {

using namespace std::chrono_literals;
using testing::ManualSleeper;

constexpr uint32_t white = 0xFFFFFFFF;
constexpr uint32_t yellow = 0xFFFFE680;
constexpr uint32_t blue = 0xFF3366CC;

// The server's side as calls in order; each start and renewal answers what the test queued, or
// waits while none is queued, a start until its caller gives up.
class RecordingHolding : public LiveNoteHolding {
  public:
    QCoro::Task<NoteResult<Note>> start(EntityID<ConversationKind> conversationId, uint32_t paper,
                                        CancellationToken cancellation) override {
        calls.push_back("start " + conversationId.rawValue + " " + std::to_string(paper));
        if (starts.empty()) {
            const auto answered = std::make_shared<Latch>();
            waiting = answered;
            const bool heard = co_await answered->wait(std::move(cancellation));
            if (!heard) {
                calls.push_back("start given up");
                co_return std::unexpected(NoteFailure(CancellationError{}));
            }
        }
        auto answer = starts.front();
        starts.pop_front();
        co_return answer;
    }
    QCoro::Task<NoteResult<void>> renew(EntityID<NoteKind> noteId) override {
        calls.push_back("renew " + noteId.rawValue);
        NoteResult<void> answer;
        if (!renewals.empty()) {
            answer = renewals.front();
            renewals.pop_front();
        }
        co_return answer;
    }
    void release(EntityID<NoteKind> noteId, bool posting) override {
        calls.push_back("release " + noteId.rawValue + (posting ? " posting" : ""));
    }

    // Answers a start that waits.
    void answer(NoteResult<Note> created) {
        starts.push_back(std::move(created));
        if (waiting) {
            std::exchange(waiting, nullptr)->open();
        }
    }

    std::vector<std::string> calls;
    std::deque<NoteResult<Note>> starts;
    std::shared_ptr<Latch> waiting;
    std::deque<NoteResult<void>> renewals;
};

Note note(const std::string& id) {
    Note made;
    made.noteId = EntityID<NoteKind>(id);
    return made;
}

constexpr char first[] = "11111111-1111-4111-8111-111111111111";
constexpr char second[] = "22222222-2222-4222-8222-222222222222";

struct Hold : ::testing::Test {
    std::shared_ptr<RecordingHolding> server = std::make_shared<RecordingHolding>();
    ManualSleeper clock;
    std::shared_ptr<LiveNoteHold> hold = LiveNoteHold::make(server, "c-1", clock.sleep());
    std::vector<std::string> live;

    void SetUp() override {
        hold->setOnLive([this](const Note& held) { live.push_back(held.noteId); });
    }
    // The canvas ends, and every sleep that cancelled wakes: no task is left waiting for ever.
    void TearDown() override {
        hold->end(false);
        clock.advance(0ms);
        EXPECT_EQ(clock.sleeping(), 0u);
    }
    void answer(NoteResult<Note> created) { server->answer(std::move(created)); }
};

TEST_F(Hold, PhotosAndBlankPaperNeverMakeANote) {
    hold->follow(CanvasBackground::blank());
    hold->follow(CanvasBackground::photo(*CanvasPhoto::make("p", 3, 4, false)));
    clock.advance(10s);
    EXPECT_TRUE(server->calls.empty());
}

TEST_F(Hold, ThreeQuickPapersMakeOneNoteForTheLastAndItIsRenewedUntilTheEnd) {
    hold->follow(CanvasBackground::colour(white));
    clock.advance(300ms);
    hold->follow(CanvasBackground::colour(yellow));
    clock.advance(300ms);
    hold->follow(CanvasBackground::colour(blue));
    clock.advance(799ms);
    EXPECT_TRUE(server->calls.empty());
    server->starts.push_back(note(first));
    clock.advance(1ms);
    EXPECT_EQ(server->calls, std::vector<std::string>{"start c-1 " + std::to_string(blue)});
    EXPECT_EQ(live, std::vector<std::string>{first});
    EXPECT_EQ(hold->note(), first);
    hold->follow(CanvasBackground::colour(blue)); // the same paper again changes nothing
    clock.advance(30s);
    clock.advance(30s);
    hold->end(true);
    clock.advance(30s);
    EXPECT_EQ(server->calls,
              (std::vector<std::string>{"start c-1 " + std::to_string(blue), std::string("renew ") + first,
                                        std::string("renew ") + first,
                                        std::string("release ") + first + " posting"}));
    hold->follow(CanvasBackground::colour(yellow)); // ended: nothing more
    clock.advance(10s);
    EXPECT_EQ(server->calls.size(), 4u);
}

TEST_F(Hold, AnotherPaperReleasesTheHeldNoteAndMakesANewOne) {
    hold->follow(CanvasBackground::colour(white));
    server->starts.push_back(note(first));
    clock.advance(800ms);
    hold->follow(CanvasBackground::colour(yellow));
    EXPECT_EQ(server->calls.back(), std::string("release ") + first);
    EXPECT_EQ(hold->note(), std::nullopt);
    server->starts.push_back(note(second));
    clock.advance(800ms);
    EXPECT_EQ(server->calls.back(), "start c-1 " + std::to_string(yellow));
    EXPECT_EQ(hold->note(), second);
    hold->end(false);
    EXPECT_EQ(server->calls.back(), std::string("release ") + second);
}

TEST_F(Hold, ANoteGoneOnTheServerIsDroppedAndTheSamePaperMakesANewOne) {
    hold->follow(CanvasBackground::colour(white));
    server->starts.push_back(note(first));
    clock.advance(800ms);
    server->renewals.push_back(std::unexpected(NoteFailure(DomainError::offline())));
    server->renewals.push_back(std::unexpected(NoteFailure(DomainError::service(404))));
    clock.advance(30s); // offline: ignored
    EXPECT_EQ(hold->note(), first);
    clock.advance(30s);
    EXPECT_EQ(hold->note(), std::nullopt);
    clock.advance(30s);
    EXPECT_EQ(server->calls.size(), 3u); // no renewal after the 404
    server->starts.push_back(note(second));
    hold->follow(CanvasBackground::colour(white));
    clock.advance(800ms);
    EXPECT_EQ(hold->note(), second);
}

TEST_F(Hold, AFailedStartIsNotRetriedForTheSamePaperButIsForAnother) {
    hold->follow(CanvasBackground::colour(white));
    server->starts.push_back(std::unexpected(NoteFailure(DomainError::offline())));
    clock.advance(800ms);
    hold->follow(CanvasBackground::colour(white));
    clock.advance(800ms);
    EXPECT_EQ(server->calls.size(), 1u);
    server->starts.push_back(note("NOT-CANONICAL"));
    hold->follow(CanvasBackground::colour(yellow));
    clock.advance(800ms);
    EXPECT_EQ(server->calls.size(), 2u);
    EXPECT_EQ(hold->note(), std::nullopt); // an id that is no canonical id is never held nor released
    EXPECT_TRUE(live.empty());
}

// The service finishes a start given up on and releases its note. Before, the hold waited for the
// server's answer, and its going with it.
TEST_F(Hold, AStartCutShortByTheEndAnotherPaperOrTheHoldsGoingIsGivenUpOnAtOnce) {
    const std::vector<std::string> givenUp{"start c-1 " + std::to_string(white), "start given up"};
    hold->follow(CanvasBackground::colour(white));
    clock.advance(800ms); // the start now waits for the server
    hold->end(false);
    // The give-up comes on the loop's next turns, never inside the call that cancelled.
    ASSERT_TRUE(QTest::qWaitFor([&] { return server->calls.size() == 2; }, 5000));
    EXPECT_EQ(server->calls, givenUp) << "the end";
    EXPECT_TRUE(live.empty());

    server->calls.clear();
    auto other = LiveNoteHold::make(server, "c-1", clock.sleep());
    other->follow(CanvasBackground::colour(white));
    clock.advance(800ms);
    server->starts.push_back(note(second));
    other->follow(CanvasBackground::colour(yellow));
    ASSERT_TRUE(QTest::qWaitFor([&] { return server->calls.size() == 2; }, 5000));
    clock.advance(800ms);
    EXPECT_EQ(server->calls,
              (std::vector<std::string>{givenUp[0], givenUp[1], "start c-1 " + std::to_string(yellow)}))
        << "another paper";
    EXPECT_EQ(other->note(), second);

    server->calls.clear();
    auto going = LiveNoteHold::make(server, "c-1", clock.sleep());
    going->follow(CanvasBackground::colour(white));
    clock.advance(800ms);
    going.reset();
    EXPECT_EQ(server->calls, givenUp) << "the hold's going";
    other->end(false);
}

} // namespace
} // namespace orvi
