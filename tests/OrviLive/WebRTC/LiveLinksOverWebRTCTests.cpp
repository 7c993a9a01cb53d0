#include "tests/OrviLive/Support/LiveLinksTesting.h"
#include "tests/OrviLive/Support/PenStroke.h"
#include "tests/OrviLive/WebRTC/LiveLinksOverWebRTC.h"

#include <gmock/gmock.h>

#include <atomic>
#include <random>

using namespace orvi;
using orvi::testing::penStrokeBegin;
using namespace std::chrono_literals;
using ::testing::ElementsAre;

namespace {

// Bytes no codec can shrink, so that every one of them crosses the link.
std::vector<uint8_t> noise(size_t size, uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<uint8_t> bytes(size);
    for (auto& byte : bytes) {
        byte = static_cast<uint8_t>(random());
    }
    return bytes;
}

Task<void> highest(AsyncStream<PeerSignal> stream, std::shared_ptr<std::atomic<uint64_t>> backlog) {
    while (auto signal = co_await stream.next()) {
        if (const auto* amount = std::get_if<PeerSignal::BufferedAmount>(&signal->value)) {
            *backlog = std::max(backlog->load(), amount->bytes);
        }
    }
}

template <class T> Task<void> collectInto(AsyncStream<T> stream, std::vector<T>& values) {
    while (auto value = co_await stream.next()) {
        values.push_back(std::move(*value));
    }
}

} // namespace

TEST_F(LiveLinksOverWebRTC, TwoEnginesProveEachOtherAndDrawTogether) {
    ScenarioDevice& a = device("a");
    ScenarioDevice& b = device("b");
    bothJoin(a, b);
    bothProven(a, b);
    EXPECT_THAT(onEngines([&] { return provenIds(*a.engine); }), ElementsAre("device-b"));
    EXPECT_THAT(onEngines([&] { return provenIds(*b.engine); }), ElementsAre("device-a"));

    onEngines([&] {
        EXPECT_TRUE(a.engine->sendStroke(penStrokeBegin("s1")));
        EXPECT_TRUE(a.engine->sendStroke(LiveStrokeOperation::End{"s1"}));
        EXPECT_TRUE(b.engine->sendStroke(penStrokeBegin("s2")));
        EXPECT_TRUE(b.engine->sendStroke(LiveStrokeOperation::End{"s2"}));
    });
    for (auto [to, stroke, author] : {std::tuple{&b, "s1", "device-a"}, std::tuple{&a, "s2", "device-b"}}) {
        ASSERT_TRUE(eventually([&] { return to->engine->currentCanvas().completed().size() == 1; }));
        const auto completed = onEngines([&] { return to->engine->currentCanvas().completed(); });
        EXPECT_EQ(completed[0].strokeID, stroke);
        EXPECT_EQ(completed[0].authorDeviceID, author);
    }
}

// What only peers in the note's room take: a restyle of a stroke, a comment, an idea roll and the
// room's commit all reach the other engine.
TEST_F(LiveLinksOverWebRTC, ARestyleACommentAnIdeaRollAndACommitReachThePeerInTheRoom) {
    ScenarioDevice& a = device("a");
    ScenarioDevice& b = device("b");
    std::vector<std::set<std::string>> roomPeers;
    std::vector<IncomingLiveComment> comments;
    std::vector<IncomingIdeaRoll> rolls;
    std::vector<RoomCommit> commits;
    const auto listening = onEngines([&] {
        return std::vector{runtime->start(collectInto(a.engine->roomPeersStream(), roomPeers)),
                           runtime->start(collectInto(b.engine->incomingCommentsStream(), comments)),
                           runtime->start(collectInto(b.engine->incomingIdeaRollsStream(), rolls)),
                           runtime->start(collectInto(b.engine->commitsStream(), commits))};
    });
    bothJoin(a, b);
    bothProven(a, b);
    ASSERT_TRUE(eventually([&] { return !roomPeers.empty() && roomPeers.back().contains("device-b"); }));

    onEngines([&] {
        a.engine->sendStroke(penStrokeBegin("s1"));
        a.engine->sendStroke(LiveStrokeOperation::End{"s1"});
        a.engine->shareStyle(*StyleEdit::make("edit", "user-a", "device-a", "s1", 0xff00ff00));
        a.engine->sendComment("comment", "hello", 1000, std::nullopt);
        a.engine->sendIdeaRoll("everyone", 3);
        a.engine->commitRoom({"s1", "edit"}, {"comment"});
    });
    ASSERT_TRUE(eventually([&] { return !commits.empty(); }));
    onEngines([&] {
        std::set<std::string> marks;
        for (const Mark& mark : b.engine->currentCanvas().completedMarks()) {
            marks.insert(mark.id());
        }
        EXPECT_EQ(marks, (std::set<std::string>{"s1", "edit"}));
        ASSERT_EQ(comments.size(), 1u);
        EXPECT_EQ(comments[0].body, "hello");
        EXPECT_EQ(comments[0].by, (PeerIdentity{"user-a", "device-a"}));
        EXPECT_THAT(rolls, ElementsAre(IncomingIdeaRoll{"everyone", 3}));
        EXPECT_THAT(commits,
                    ElementsAre(RoomCommit{
                        .by = {"user-a", "device-a"}, .markIds = {"s1", "edit"}, .commentIds = {"comment"}}));
        for (const auto& job : listening) {
            job->cancel();
        }
    });
}

// The largest image and the largest fill, paced by the channel's backlog.
TEST_F(LiveLinksOverWebRTC, TheLargestImageAndFillArriveWholeWithTheBacklogHeldAtItsLimit) {
    ScenarioDevice& a = device("a");
    ScenarioDevice& b = device("b");
    std::map<std::string, std::vector<uint8_t>> stored; // on the executor
    onEngines([&] {
        b.engine->setStoreImage([&stored](std::string imageId, std::vector<uint8_t> bytes) -> Task<void> {
            stored[imageId] = std::move(bytes);
            co_return;
        });
    });
    bothJoin(a, b);
    bothProven(a, b);
    // The highest backlog the link reports while the image goes out.
    const auto backlog = std::make_shared<std::atomic<uint64_t>>(0);
    std::shared_ptr<Job> watching;
    onEngines([&] {
        watching = runtime->start(
            highest(LiveLinksTesting::link(*a.engine, "device-b")->transport->signals(), backlog));
    });

    const std::vector<uint8_t> image = noise(8 * 1024 * 1024, 1);
    const Fill fill = *Fill::make("fill-1", "user-a", "device-a", Fill::maxDimension, Fill::maxDimension,
                                  Fill::bordered, 0xff00ff00, noise(Fill::maxCells / 8, 2));
    std::shared_ptr<Job> filling;
    onEngines([&] {
        a.engine->placeSticker(
            {.stickerId = "sticker-1", .imageId = "image-1", .center = {0.5f, 0.5f}, .width = 0.2f}, image);
        filling = runtime->start(a.engine->shareFill(fill));
    });
    ASSERT_TRUE(eventually(
        [&] { return stored.contains("image-1") && b.engine->currentCanvas().stickers().size() == 1; }));
    EXPECT_TRUE(onEngines([&] { return stored.at("image-1") == image; }));
    // The engine sends while the backlog is under 256 KiB: it gets there, and one chunk over at most.
    EXPECT_GT(backlog->load(), 196608u);
    EXPECT_LE(backlog->load(), 262144u + 17000u);

    ASSERT_TRUE(eventually([&] {
        const auto marks = b.engine->currentCanvas().completedMarks();
        return std::ranges::any_of(marks, [](const Mark& mark) { return mark.fill() != nullptr; });
    }));
    const auto marks = onEngines([&] { return b.engine->currentCanvas().completedMarks(); });
    const auto received =
        std::ranges::find_if(marks, [](const Mark& mark) { return mark.fill() != nullptr; });
    EXPECT_EQ(*received->fill(), fill);
}

TEST_F(LiveLinksOverWebRTC, AnEngineThatGoesClosesItsChannelOnTheFarSide) {
    ScenarioDevice& a = device("a");
    ScenarioDevice& b = device("b");
    bothJoin(a, b);
    bothProven(a, b);
    onEngines([&] { a.engine.reset(); });
    EXPECT_TRUE(eventually([&] { return b.logs("channel to device-a closed"); }));
}

// Whether the forger still sees the peer's proof before the refusal closes the link is a race here.
TEST_F(LiveLinksOverWebRTC, AForgedAnswerIsRefusedOverARealLink) {
    ScenarioDevice& a = device("a");
    ScenarioDevice& b = device("b");
    onEngines([&] { a.engine->setDiagnosticSwitches(true, false); });
    bothJoin(a, b);
    ASSERT_TRUE(eventually([&] { return b.logs("device-a refused: invalidSignature"); }));
    EXPECT_EQ(onEngines([&] { return b.engine->currentDiagnostics().failure; }), LiveFailure::peerRefused);
}

// The stack cannot restart ICE: the restart offer goes through as a plain renegotiation of the same
// link, whose channel stays open and carries strokes on.
TEST_F(LiveLinksOverWebRTC, AnIceRestartRenegotiatesTheLinkAndKeepsItsChannel) {
    ScenarioDevice& a = device("a");
    ScenarioDevice& b = device("b");
    bothJoin(a, b);
    bothProven(a, b);
    const auto before = onEngines([&] { return LiveLinksTesting::link(*a.engine, "device-b"); });
    std::shared_ptr<Job> changing;
    onEngines([&] { changing = runtime->start(a.engine->networkChanged(true)); });
    ASSERT_TRUE(eventually([&] { return a.logs("restarting ICE to device-b"); }));
    ASSERT_TRUE(eventually([&] { return !before->transport->hasLocalOffer(); })); // answered

    onEngines([&] { EXPECT_TRUE(a.engine->sendStroke(penStrokeBegin("after-restart"))); });
    ASSERT_TRUE(eventually([&] { return b.engine->currentCanvas().inProgress().size() == 1; }));
    onEngines([&] {
        EXPECT_EQ(LiveLinksTesting::link(*a.engine, "device-b"), before);
        EXPECT_TRUE(before->transport->isOpen());
        EXPECT_FALSE(a.logs("channel to device-b closed"));
        EXPECT_FALSE(b.logs("channel to device-a closed"));
    });
}
