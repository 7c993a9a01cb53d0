#include "OrviCore/Live/StickerCodec.h"
#include "OrviCore/Live/StrokeCodec.h"
#include "tests/OrviLive/Support/EngineFixture.h"

#include <gmock/gmock.h>

using namespace orvi;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

class Inbound : public EngineFixture {
  protected:
    std::shared_ptr<FakeTransport> transport;
    std::vector<LiveInbound> inbound;
    std::vector<SessionCanvas> canvases;

    void SetUp() override {
        inRoom({"device-b"});
        transport = provenPeer("b", 5);
        collect(engine->inboundStream(), inbound);
        collect(engine->canvasStream(), canvases);
    }

    LiveLinks::Link& link() { return linkTo("b"); }

    static LiveWire::StrokeBegin begin() {
        return *StrokeCodec::encode(LiveStrokeOperation::Begin{.strokeId = "s1",
                                                               .tool = DrawingTool::pen,
                                                               .colorARGB = 0xFF000000,
                                                               .width = 3,
                                                               .points = {{.x = 0.1f, .y = 0.2f}}},
                                    {})
                    .payloadAs<LiveWire::StrokeBegin>();
    }
};

} // namespace

TEST_F(Inbound, StrokesFromAProvenPeerArePublishedAndDrawn) {
    deliver("b", begin());
    runtime->drain();
    ASSERT_EQ(inbound.size(), 1u);
    EXPECT_EQ(inbound[0].carrier, (PeerIdentity{"user-b", "device-b"}));
    ASSERT_EQ(canvases.size(), 2u);
    EXPECT_EQ(canvases.back().inProgress().size(), 1u);
    EXPECT_EQ(engine->currentDiagnostics().framesReceived, 1);

    deliver("b", LiveWire::StrokeBegin{.strokeId = "s2", .tool = 99});
    runtime->drain();
    EXPECT_EQ(inbound.size(), 2u); // published before it is found undrawable
    EXPECT_EQ(logged.back(), "undrawable stroke dropped");
}

TEST_F(Inbound, AnUnprovenPeerGetsOnlyTheHandshakeThrough) {
    auto stranger = std::make_shared<FakeTransport>();
    LiveLinksTesting::addLink(*engine, member("c"), stranger, false, 5);
    linkTo("c").channelOpenedAtMillis = runtime->now();
    runtime->advance(40);
    deliver("c", LiveWire::HeartbeatPing{.nonce = 7});
    deliver("c", begin());
    runtime->drain();
    EXPECT_THAT(logged, ElementsAre("first frame from device-c 40ms after the channel opened",
                                    "frame before auth dropped", "frame before auth dropped"));
    EXPECT_TRUE(stranger->sent.empty());
    EXPECT_THAT(inbound, IsEmpty());
}

TEST_F(Inbound, PingsArePongedAndProbesEchoedOnce) {
    deliver("b", LiveWire::HeartbeatPing{.nonce = 7});
    deliver("b", LiveWire::LinkProbe{.nonce = 9, .index = 2, .echo = false});
    deliver("b", LiveWire::LinkProbe{.nonce = 9, .index = 2, .echo = true});
    const auto sent = transport->sentEnvelopes();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(std::get<LiveWire::HeartbeatPong>(*sent[0].payload).nonce, 7u);
    EXPECT_EQ(std::get<LiveWire::LinkProbe>(*sent[1].payload),
              (LiveWire::LinkProbe{.nonce = 9, .index = 2, .echo = true}));
}

TEST_F(Inbound, ThePeersHelloSettlesTheVersionAndCapabilities) {
    link().protocolVersion = 0;
    link().supportsComments = false;
    std::vector<std::vector<LivePeer>> commentPeers;
    collect(engine->commentPeersStream(), commentPeers);
    deliver("b",
            LiveWire::SessionHello{
                .supportedProtocolVersions = {4, 3}, .fillGeometryKinds = {1}, .supportsComments = true},
            4);
    runtime->drain();
    EXPECT_EQ(link().protocolVersion, 4u);
    EXPECT_EQ(link().readsFillKinds, std::set<uint32_t>{1});
    EXPECT_FALSE(link().supportsIdeaRolls);
    EXPECT_THAT(commentPeers.back(), ElementsAre(LivePeer{"user-b", true, "device-b"}));

    deliver("b", LiveWire::HeartbeatPing{.nonce = 1}, 5);
    EXPECT_EQ(logged.back(), "frame does not match negotiated protocol version");
    deliver("b", LiveWire::SessionHello{.supportedProtocolVersions = {4}, .supportsIdeaRolls = true}, 4);
    EXPECT_TRUE(link().supportsIdeaRolls);
    EXPECT_EQ(LiveLinksTesting::linkCount(*engine), 1u);

    deliver("b", LiveWire::SessionHello{.supportedProtocolVersions = {3}}, 4);
    EXPECT_EQ(logged.back(), "peer changed its negotiated protocol version");
    EXPECT_EQ(LiveLinksTesting::linkCount(*engine), 0u);
    EXPECT_TRUE(transport->closed);
}

TEST_F(Inbound, AHelloInAnotherVersionOrWithoutACommonOneDropsTheLink) {
    link().protocolVersion = 4;
    deliver("b", LiveWire::SessionHello{.supportedProtocolVersions = {5, 4}}, 5);
    EXPECT_THAT(logged, ElementsAre("hello changed its negotiated envelope version"));
    EXPECT_EQ(engine->currentSessionId(), std::nullopt); // it was the last link

    inRoom({});
    transport = provenPeer("b", 0);
    deliver("b", LiveWire::SessionHello{.supportedProtocolVersions = {1, 9}}, 5);
    EXPECT_EQ(logged.back(), "peer speaks no version this build understands");
    EXPECT_TRUE(transport->closed);
}

TEST_F(Inbound, FillsAndRestylesNeedVersionThreeAndTheirOwnAuthor) {
    link().protocolVersion = 2;
    deliver("b", LiveWire::FillChunk{.fillId = "f", .index = 0, .count = 1, .data = {1}}, 2);
    EXPECT_THAT(logged, IsEmpty());
    deliver("b", LiveWire::FillBegin{.fillId = "f"}, 2);
    EXPECT_THAT(logged, ElementsAre("invalid fill announcement dropped"));

    link().protocolVersion = 5;
    deliver("b", LiveWire::FillBegin{.fillId = "f",
                                     .gridWidth = 1,
                                     .gridHeight = 1,
                                     .algorithmVersion = 1,
                                     .totalBytes = 1,
                                     .chunkCount = 1,
                                     .authorUserId = "user-c",
                                     .authorDeviceId = "device-b"});
    EXPECT_EQ(logged.size(), 2u);
    EXPECT_EQ(logged.back(), "invalid fill announcement dropped");

    deliver("b", LiveWire::StyleEdit{.editId = "", .targetId = ""});
    runtime->drain();
    EXPECT_EQ(logged.back(), "invalid recolor dropped");
    EXPECT_EQ(inbound.size(), 1u);

    deliver("b", LiveWire::FillWithdraw{.fillId = ""});
    deliver("b", LiveWire::FillWithdraw{.fillId = "f"});
    runtime->drain();
    EXPECT_EQ(inbound.size(), 2u);
}

TEST_F(Inbound, AWholeImageIsStoredBeforeTheCanvasIsSentAgain) {
    const std::vector<uint8_t> image(20000, 7);
    const auto chunks = StickerCodec::chunks("image-1", image);
    ASSERT_EQ(chunks.size(), 2u);
    const auto chunkPayload = [](const LiveImageChunk& chunk) {
        return *StickerCodec::encode(chunk, {}).payloadAs<LiveWire::StickerImageChunk>();
    };

    // Without a store the image is assembled and nothing more happens.
    deliver("b", chunkPayload(chunks[0]));
    deliver("b", chunkPayload(chunks[1]));
    runtime->drain();
    EXPECT_EQ(canvases.size(), 1u);

    std::vector<std::pair<std::string, size_t>> stored;
    engine->setStoreImage([&](std::string imageId, std::vector<uint8_t> bytes) -> Task<void> {
        stored.emplace_back(imageId, bytes.size());
        co_return;
    });
    const auto again = StickerCodec::chunks("image-2", image);
    deliver("b", chunkPayload(again[0]));
    EXPECT_TRUE(stored.empty());
    deliver("b", chunkPayload(again[1]));
    runtime->drain();
    EXPECT_THAT(stored, ElementsAre(std::pair<std::string, size_t>{"image-2", 20000}));
    EXPECT_EQ(canvases.size(), 2u);
}

TEST_F(Inbound, AGateRefusalClosesTheLink) {
    bool done = false;
    run(engine->receiveFrame(std::vector<uint8_t>(LiveProtocol::maxMessageBytes + 1, 0),
                             LiveLinksTesting::link(*engine, "device-b")),
        done);
    EXPECT_THAT(logged, ElementsAre("oversized frame from device-b: closing the link"));
    EXPECT_TRUE(transport->closed);
    EXPECT_EQ(engine->currentSessionId(), std::nullopt);
}
