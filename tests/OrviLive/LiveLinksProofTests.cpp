#include "OrviCore/Live/PeerAuthentication.h"
#include "tests/OrviLive/Support/EngineFixture.h"

#include <gmock/gmock.h>

using namespace orvi;
using ::testing::ElementsAre;

namespace {

// This engine and a peer "b" on an open channel, neither proven yet.
class Proof : public EngineFixture {
  protected:
    TestPeerKey peerKey;
    std::shared_ptr<FakeTransport> transport = std::make_shared<FakeTransport>();
    std::vector<LiveLinks::UsageEvent> usage;

    void SetUp() override {
        inRoom({"device-b"});
        LiveLinksTesting::addLink(*engine, member("b", peerKey.spki()), transport, false, 5);
        engine->setUsageObserver([this](const LiveLinks::UsageEvent& event) { usage.push_back(event); });
    }

    std::shared_ptr<LiveLinks::Link> link() { return LiveLinksTesting::link(*engine, "device-b"); }

    std::vector<LiveWire::AuthChallenge> challengesSent() const {
        std::vector<LiveWire::AuthChallenge> sent;
        for (const auto& envelope : transport->sentEnvelopes()) {
            if (const auto* challenge = envelope.payloadAs<LiveWire::AuthChallenge>()) {
                sent.push_back(*challenge);
            }
        }
        return sent;
    }

    // The peer's answer to this engine's challenge, signed with `key`.
    LiveWire::AuthResponse answer(const LiveWire::AuthChallenge& sent, const TestPeerKey& key) const {
        const auto challenge = PeerChallenge::make("session-1", "device-me", "device-b", sent.nonce,
                                                   static_cast<int64_t>(sent.expiresAtMillis));
        return {.signature = key.sign(challenge->preimage())};
    }
};

} // namespace

TEST_F(Proof, AnUnansweredChallengeIsSentThreeTimesInAll) {
    engine->proof().challenge(link());
    runtime->advance(1199);
    EXPECT_EQ(challengesSent().size(), 1u);
    runtime->advance(1);
    EXPECT_EQ(challengesSent().size(), 2u);
    runtime->advance(1200);
    runtime->advance(10000);
    const auto sent = challengesSent();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0], sent[2]);
    EXPECT_EQ(sent[0].nonce.size(), PeerChallenge::nonceBytes);
}

TEST_F(Proof, AProvenPeerJoinsTheRoomTheDiagnosticsAndThePeerList) {
    transport->path = "host -> relay";
    runtime->setWallClock(50'000);
    engine->proof().challenge(link());
    std::vector<std::vector<PeerIdentity>> peers;
    collect(engine->peersStream(), peers);
    deliver("b", answer(challengesSent()[0], peerKey));
    runtime->advance(5000); // no resend once answered
    EXPECT_EQ(challengesSent().size(), 1u);
    EXPECT_TRUE(link()->proven());
    EXPECT_THAT(logged, ElementsAre("device-b proved itself", "path to device-b: host -> relay"));
    const LiveDiagnostics diagnostics = engine->currentDiagnostics();
    EXPECT_EQ(diagnostics.state, ConnectionState::connected);
    EXPECT_EQ(diagnostics.connectedAtMillis, 50'000);
    EXPECT_EQ(diagnostics.selectedPath, "host -> relay");
    EXPECT_THAT(diagnostics.provenPeers, ElementsAre(PeerIdentity{"user-b", "device-b"}));
    EXPECT_THAT(peers.back(), ElementsAre(PeerIdentity{"user-b", "device-b"}));
    EXPECT_THAT(usage, ElementsAre(LiveLinks::UsageEvent{LiveLinks::UsageEvent::PeerProved{}},
                                   LiveLinks::UsageEvent{LiveLinks::UsageEvent::Path{true}}));
    EXPECT_EQ(link()->relayedPath, true);
    // Invited into the room once proven, then watched by heartbeats.
    const auto sent = transport->sentEnvelopes();
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_NE(sent[1].payloadAs<LiveWire::RoomInvite>(), nullptr);
    EXPECT_EQ(sent[2].payloadAs<LiveWire::HeartbeatPing>()->nonce, 1u);
    EXPECT_EQ(sent[3].payloadAs<LiveWire::HeartbeatPing>()->nonce, 2u);

    // A second answer finds no challenge waiting.
    deliver("b", answer(challengesSent()[0], peerKey));
    EXPECT_EQ(logged.back(), "unsolicited auth response dropped");
}

TEST_F(Proof, AnAnswerByAnotherKeyDropsTheLinkAndEndsTheSessionItWasLastOf) {
    engine->proof().challenge(link());
    auto theLink = link();
    deliver("b", answer(challengesSent()[0], TestPeerKey()));
    EXPECT_EQ(logged.at(0), "device-b refused: invalidSignature");
    EXPECT_TRUE(transport->closed);
    EXPECT_EQ(LiveLinksTesting::linkCount(*engine), 0u);
    EXPECT_EQ(engine->currentSessionId(), std::nullopt);
    const LiveDiagnostics diagnostics = engine->currentDiagnostics();
    EXPECT_EQ(diagnostics.failure, LiveFailure::peerRefused);
    EXPECT_EQ(diagnostics.rejection, PeerRejection::invalidSignature);
    EXPECT_TRUE(usage.empty());
}

TEST_F(Proof, AnAnswerWithoutAChallengeIsDropped) {
    deliver("b", LiveWire::AuthResponse{.signature = {1, 2, 3}});
    EXPECT_THAT(logged, ElementsAre("unsolicited auth response dropped"));
    EXPECT_FALSE(link()->proven());
}

TEST_F(Proof, ThePeersChallengeIsAnsweredWithThisDevicesKey) {
    const auto challenge = PeerChallenge::fresh("session-1", "device-b", "device-me", runtime->now());
    deliver("b",
            LiveWire::AuthChallenge{.nonce = challenge->nonce(),
                                    .expiresAtMillis = static_cast<uint64_t>(challenge->expiresAtMillis())});
    EXPECT_THAT(logged, ElementsAre("answered device-b's challenge in 0ms"));
    const auto sent = transport->sentEnvelopes();
    const auto* response = sent.at(0).payloadAs<LiveWire::AuthResponse>();
    ASSERT_NE(response, nullptr);
    NonceLedger ledger;
    EXPECT_EQ(PeerAuthentication::verify(*challenge, response->signature, signer->key.spki(), runtime->now(),
                                         ledger),
              std::nullopt);
}

TEST_F(Proof, ChallengesThatCannotBeAnsweredAreLogged) {
    deliver("b", LiveWire::AuthChallenge{.nonce = {1, 2, 3}, .expiresAtMillis = UINT64_MAX});
    signer->mode = TestPeerSigner::Mode::failing;
    const auto challenge = PeerChallenge::fresh("session-1", "device-b", "device-me", runtime->now());
    deliver("b", LiveWire::AuthChallenge{.nonce = challenge->nonce(), .expiresAtMillis = UINT64_MAX});
    EXPECT_THAT(logged, ElementsAre("malformed challenge dropped", "cannot sign"));
    EXPECT_TRUE(transport->sent.empty());
}
