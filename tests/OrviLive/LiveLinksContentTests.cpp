#include "tests/OrviLive/Support/EngineFixture.h"

#include <gmock/gmock.h>

using namespace orvi;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

class Content : public EngineFixture {
  protected:
    std::shared_ptr<FakeTransport> transport;

    void SetUp() override {
        inRoom({"device-b"});
        transport = provenPeer("b");
    }

    template <class Message> size_t sentCount() const {
        return static_cast<size_t>(
            std::ranges::count_if(transport->sentEnvelopes(), [](const auto& envelope) {
                return envelope.template payloadAs<Message>() != nullptr;
            }));
    }

    static Fill fill(const std::string& fillId) {
        return *Fill::make(fillId, "user-me", "device-me", 64, 64, 1, 0xff00ff00,
                           std::vector<uint8_t>(512, 0xff));
    }

    static LivePlacement placement(const std::string& stickerId, const std::string& imageId) {
        return {.stickerId = stickerId, .imageId = imageId, .center = {.x = 0.5f, .y = 0.5f}, .width = 0.2f};
    }
};

TEST_F(Content, AnImageGoesOutInChunksBeforeThePlacementsThatWaitedForIt) {
    engine->placeSticker(placement("sticker-1", "image-1"), std::vector<uint8_t>(40000, 7));
    engine->placeSticker(placement("sticker-2", "image-1"), std::nullopt);
    runtime->advance(100);
    std::vector<size_t> sizes;
    std::vector<std::string> order;
    for (const auto& envelope : transport->sentEnvelopes()) {
        if (const auto* chunk = envelope.payloadAs<LiveWire::StickerImageChunk>()) {
            sizes.push_back(chunk->data.size());
            order.push_back("chunk");
        } else if (const auto* place = envelope.payloadAs<LiveWire::StickerPlace>()) {
            order.push_back(place->stickerId);
        }
    }
    EXPECT_THAT(sizes, ElementsAre(16384u, 16384u, 7232u));
    EXPECT_THAT(order, ElementsAre("chunk", "chunk", "chunk", "sticker-1", "sticker-2"));
    EXPECT_EQ(engine->currentDiagnostics().framesSent, 5);
    // The peer has the image now: the next placement goes at once.
    engine->placeSticker(placement("sticker-3", "image-1"), std::nullopt);
    EXPECT_EQ(sentCount<LiveWire::StickerPlace>(), 3u);
}

TEST_F(Content, AFullChannelHoldsTheImageForThirtySecondsAChunkAndThenGivesUp) {
    transport->buffered = 262144;
    engine->placeSticker(placement("sticker-1", "image-1"), std::vector<uint8_t>(100, 7));
    runtime->advance(29'990);
    EXPECT_TRUE(linkTo("b").imageTasks.contains("image-1"));
    runtime->advance(20);
    EXPECT_THAT(linkTo("b").imageTasks, IsEmpty());
    EXPECT_FALSE(linkTo("b").imagesSent.contains("image-1"));
    EXPECT_TRUE(linkTo("b").heldPlacements.contains("sticker-1"));
    EXPECT_EQ(sentCount<LiveWire::StickerImageChunk>(), 0u);
}

// A waiting job goes on as soon as the channel reports a backlog under the limit, not a step later;
// a report at the limit wakes nobody.
TEST_F(Content, AChannelThatDrainsWakesTheWaitingImageAtOnce) {
    LiveLinksTesting::followSignals(*engine, "device-b");
    transport->buffered = 262144;
    engine->placeSticker(placement("sticker-1", "image-1"), std::vector<uint8_t>(100, 7));
    runtime->advance(5);
    transport->report({PeerSignal::BufferedAmount{262144}});
    runtime->drain();
    EXPECT_EQ(sentCount<LiveWire::StickerImageChunk>(), 0u);

    transport->buffered = 262143;
    transport->report({PeerSignal::BufferedAmount{262143}});
    runtime->drain();
    EXPECT_EQ(sentCount<LiveWire::StickerImageChunk>(), 1u);
    EXPECT_TRUE(linkTo("b").drainWaits.empty());
}

TEST_F(Content, AnImageOverEightMebibytesIsNeverSentAndItsPlacementStaysHeld) {
    engine->placeSticker(placement("sticker-1", "image-1"), std::vector<uint8_t>(8388609, 1));
    runtime->advance(100);
    EXPECT_THAT(linkTo("b").imageTasks, IsEmpty());
    EXPECT_TRUE(linkTo("b").heldPlacements.contains("sticker-1"));
    EXPECT_TRUE(transport->sent.empty());
}

// A share after a withdrawal starts a new job that the next withdrawal must still reach: no fill
// frame may follow the last withdrawal.
TEST_F(Content, AWithdrawnFillStaysWithdrawnWhenSharedAndWithdrawnAgain) {
    transport->buffered = 262144; // the jobs wait, so that the withdrawals find them running
    bool shared = false;
    run(engine->shareFill(fill("fill-1")), shared);
    engine->withdrawFill("fill-1");
    shared = false;
    run(engine->shareFill(fill("fill-1")), shared);
    EXPECT_TRUE(linkTo("b").fillTasks.contains("fill-1"));
    engine->withdrawFill("fill-1");
    EXPECT_THAT(linkTo("b").fillTasks, IsEmpty());
    transport->buffered = 0;
    runtime->advance(1000);
    const auto sent = transport->sentEnvelopes();
    ASSERT_FALSE(sent.empty());
    EXPECT_NE(sent.back().payloadAs<LiveWire::FillWithdraw>(), nullptr);
    EXPECT_EQ(sentCount<LiveWire::FillBegin>(), 0u);
}

TEST_F(Content, AFillGoesToEachPeerInTheFormItReadsAndOnlyFromVersionThree) {
    const auto old = provenPeer("c", 2);
    linkTo("b").readsFillKinds = {};
    bool shared = false;
    run(engine->shareFill(fill("fill-1")), shared);
    runtime->advance(100);
    const auto sent = transport->sentEnvelopes();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.front().payloadAs<LiveWire::FillBegin>()->geometryKind, FillCodec::maskKind);
    EXPECT_GE(sentCount<LiveWire::FillChunk>(), 1u);
    EXPECT_TRUE(old->sent.empty());
    EXPECT_THAT(linkTo("b").fillTasks, IsEmpty());
}

TEST_F(Content, ARoomCommitGoesToTheRoomsProvenPeersWithItsIdsInOrder) {
    const auto outside = provenPeer("c");
    engine->commitRoom({"m2", "m1"}, {"c1"});
    ASSERT_EQ(sentCount<LiveWire::RoomCommitted>(), 1u);
    const auto sent = transport->sentEnvelopes();
    const auto* commit = sent.back().payloadAs<LiveWire::RoomCommitted>();
    EXPECT_THAT(commit->markIds, ElementsAre("m1", "m2"));
    EXPECT_THAT(commit->commentIds, ElementsAre("c1"));
    EXPECT_TRUE(outside->sent.empty());
    engine->commitRoom({}, {});
    EXPECT_EQ(sentCount<LiveWire::RoomCommitted>(), 1u);
}

TEST_F(Content, RestylesReachOnlyPeersOfVersionThreeOrLater) {
    const auto old = provenPeer("c", 2);
    engine->shareStyle(*StyleEdit::make("edit-1", "user-me", "device-me", "mark-1", 0xff112233));
    engine->withdrawStyle("edit-1");
    EXPECT_EQ(sentCount<LiveWire::StyleEdit>(), 1u);
    EXPECT_EQ(sentCount<LiveWire::StyleWithdraw>(), 1u);
    EXPECT_TRUE(old->sent.empty());
    EXPECT_EQ(engine->currentDiagnostics().framesSent, 2);
}

} // namespace
