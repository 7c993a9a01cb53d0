#include "tests/OrviLive/Support/EngineFixture.h"

#include <gmock/gmock.h>

using namespace orvi;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

using Recovery = EngineFixture;

// Silence is measured at whole heartbeat ticks: a peer last heard 7000 ms before a tick is still
// there, one heard 7001 ms before it is lost.
TEST_F(Recovery, AHeartbeatIsLostOnlyAfterMoreThanSevenSecondsOfSilence) {
    for (const auto& [heardAt, lost] : std::vector<std::pair<int64_t, bool>>{{1000, false}, {999, true}}) {
        SCOPED_TRACE(heardAt);
        engine = make({5, 4, 3});
        logged.clear();
        loggedAt.clear();
        inRoom({"device-b"});
        provenPeer("b");
        const int64_t start = runtime->monotonicMillis();
        engine->heartbeats().start(LiveLinksTesting::link(*engine, "device-b"));
        runtime->advance(heardAt);
        deliver("b", LiveWire::HeartbeatPong{.nonce = 1});
        runtime->advance(8000 - heardAt); // the tick at 8000 ms
        EXPECT_EQ(timesOf("no heartbeat from device-b").size(), lost ? 1u : 0u);
        if (lost) {
            EXPECT_EQ(timesOf("no heartbeat from device-b")[0], start + 8000);
        }
    }
}

TEST_F(Recovery, ProvenPeersArePingedEveryTwoSecondsWithRisingNonces) {
    inRoom({"device-b"});
    const auto transport = provenPeer("b");
    engine->heartbeats().start(LiveLinksTesting::link(*engine, "device-b"));
    for (int tick = 0; tick < 3; ++tick) {
        runtime->advance(2000);
        deliver("b", LiveWire::HeartbeatPong{.nonce = 0});
    }
    std::vector<uint64_t> nonces;
    for (const auto& envelope : transport->sentEnvelopes()) {
        if (const auto* ping = envelope.payloadAs<LiveWire::HeartbeatPing>()) {
            nonces.push_back(ping->nonce);
        }
    }
    EXPECT_THAT(nonces, ElementsAre(1u, 2u, 3u));
}

// Without signalling every attempt fails at once: retries follow 1 s, then 10 s five times, then
// the slow looks every 20 s, three of them.
TEST_F(Recovery, AFailingNoteIsRetriedAfterOneThenTenSecondsAndThenLookedAtSlowly) {
    engine->join("conversation", "note");
    runtime->advance(120'000);
    const auto tries = timesOf("trying again");
    ASSERT_GE(tries.size(), 6u);
    EXPECT_THAT(std::vector<int64_t>(tries.begin(), tries.begin() + 6),
                ElementsAre(1000, 11000, 21000, 31000, 41000, 51000));
    EXPECT_THAT(timesOf("the retry budget is spent; looking slowly from here").front(), 51000);
    EXPECT_THAT(timesOf("looking again for this note (1 of 3)"), ElementsAre(71000));
    EXPECT_THAT(timesOf("looking again for this note (2 of 3)"), ElementsAre(91000));
    EXPECT_THAT(timesOf("the last slow look for this note comes next"), ElementsAre(91000));
    EXPECT_THAT(timesOf("looking again for this note (3 of 3)"), ElementsAre(111000));
}

// A retry that was waiting when the note was left opens nothing: no session for a note nobody
// has open, which would show the others someone drawing on it.
TEST_F(Recovery, ANoteLeftWhileItsRetryWaitsIsNotTriedAgain) {
    engine->join("conversation", "note");
    runtime->advance(500);
    engine->leave("note", false);
    runtime->advance(120'000);
    EXPECT_THAT(timesOf("trying again"), IsEmpty());
    EXPECT_THAT(timesOf("looking again for this note (1 of 3)"), IsEmpty());
}

TEST_F(Recovery, LeavingTheNoteLingersTwoMinutesOrHalfAMinuteOverARelay) {
    for (const bool relayed : {false, true}) {
        SCOPED_TRACE(relayed);
        engine = make({5, 4, 3});
        logged.clear();
        loggedAt.clear();
        inRoom({"device-b"});
        provenPeer("b");
        provenPeer("c");
        LiveLinksTesting::link(*engine, "device-c")->relayedPath = relayed;
        const int64_t left = runtime->monotonicMillis();
        engine->leave("note", true);
        runtime->advance(130'000);
        EXPECT_THAT(timesOf("the connection's linger is over"),
                    ElementsAre(left + (relayed ? 30'000 : 120'000)));
        EXPECT_EQ(LiveLinksTesting::linkCount(*engine), 0u);
    }
}

TEST_F(Recovery, ComingBackToTheNoteEndsTheLingerWithoutEndingTheSession) {
    inRoom({"device-b"});
    provenPeer("b");
    engine->leave("note", false);
    runtime->advance(5000);
    engine->join("conversation", "note");
    runtime->advance(130'000);
    EXPECT_THAT(logged, ::testing::Contains("reusing the connection to this note"));
    EXPECT_THAT(timesOf("the connection's linger is over"), IsEmpty());
    EXPECT_EQ(LiveLinksTesting::linkCount(*engine), 1u);
}

TEST_F(Recovery, SteppingOutKeepsTheLinksInTheBackgroundForWhatIsLeftOfTheGrace) {
    inRoom({"device-b"});
    provenPeer("b");
    engine->stepOut();
    runtime->advance(30'000);
    engine->enterBackground();
    runtime->advance(89'999);
    EXPECT_EQ(LiveLinksTesting::linkCount(*engine), 1u);
    runtime->advance(1);
    EXPECT_EQ(LiveLinksTesting::linkCount(*engine), 0u);
}

TEST_F(Recovery, TheBackgroundWithoutAGraceEndsTheConnectionAtOnce) {
    inRoom({"device-b"});
    provenPeer("b");
    engine->stepOut();
    runtime->advance(150'000);
    engine->enterBackground();
    EXPECT_EQ(logged.back(), "leaving the app ends the connection");
    EXPECT_EQ(LiveLinksTesting::linkCount(*engine), 0u);
}

// This device ("device-me") comes after "device-b": each rebuild asks b to offer again. Four in a row
// go ahead, the fifth is refused.
TEST_F(Recovery, TheFifthRebuildInARowIsRefused) {
    inRoom({"device-b"});
    for (int rebuild = 1; rebuild <= 5; ++rebuild) {
        provenPeer("b");
        bool done = false;
        run(engine->recovery().rebuild(LiveLinksTesting::link(*engine, "device-b")), done);
    }
    EXPECT_EQ(timesOf("rebuilding the link to device-b").size(), 4u);
    EXPECT_EQ(std::ranges::count(signaling->posted, "reset", &FakeSignaling::Posted::payload), 4);
    EXPECT_EQ(logged.back(), "could not rebuild the link to device-b");
    EXPECT_EQ(engine->currentDiagnostics().failure, LiveFailure::connectionLost);
    EXPECT_FALSE(engine->currentSessionId());
}

// The heartbeat's own job runs the rebuild and ends with the dropped link: connecting anew must not end
// with it. The first in order offers to the peer again; the other asks it to, and when nobody can be
// asked and nobody is left, the session ends.
TEST_F(Recovery, ARebuildTheHeartbeatStartsGoesOnAfterTheLinkItRanInIsDropped) {
    struct Case {
        std::string peer;
        FakeSignaling::Posts posts;
        std::string line;
    };
    for (const auto& [peer, posts, line] :
         {Case{"zz", FakeSignaling::Posts::accepted,
               "description to device-z carried 0 candidates, 0 follow"},
          Case{"aa", FakeSignaling::Posts::refused, "could not ask device-a to rebuild"}}) {
        SCOPED_TRACE(peer);
        engine = make({5, 4, 3});
        logged.clear();
        inRoom({});
        signaling->posts = posts;
        provenPeer(peer)->open = false;
        engine->heartbeats().start(LiveLinksTesting::link(*engine, "device-" + peer));
        runtime->advance(8400);
        EXPECT_THAT(logged, ::testing::Contains("rebuilding the link to device-" + peer.substr(0, 1)));
        EXPECT_THAT(logged, ::testing::Contains(line));
    }
}

// Without a window, proven links work on; the next link that needs rebuilding ends the session.
TEST_F(Recovery, LostSignallingKeepsProvenLinksUntilOneNeedsARebuild) {
    inRoom({"device-b", "device-c"});
    provenPeer("b");
    provenPeer("c");
    engine->sessions().negotiationFailed("session gone");
    EXPECT_EQ(logged.back(), "negotiation window gone, still connected");
    EXPECT_EQ(LiveLinksTesting::linkCount(*engine), 2u);
    bool done = false;
    run(engine->recovery().rebuild(LiveLinksTesting::link(*engine, "device-c")), done);
    EXPECT_EQ(LiveLinksTesting::linkCount(*engine), 0u);
    EXPECT_EQ(engine->currentDiagnostics().failure, LiveFailure::connectionLost);
}

TEST_F(Recovery, ANetworkChangeRestartsIceOnOpenChannelsAndRebuildsTheOthers) {
    inRoom({"device-b", "device-c"});
    provenPeer("b");
    provenPeer("c")->open = false;
    bool done = false;
    run(engine->networkChanged(false), done);
    EXPECT_EQ(logged.back(), "network lost");
    run(engine->networkChanged(true), done);
    EXPECT_EQ(signaling->resets, 1);
    EXPECT_THAT(logged, ::testing::Contains("network changed: restarting ICE to device-b"));
    EXPECT_THAT(logged, ::testing::Contains("asking device-b to restart ICE"));
    EXPECT_THAT(logged, ::testing::Contains("rebuilding the link to device-c"));
    EXPECT_TRUE(linkTo("b").restarted);
    EXPECT_EQ(LiveLinksTesting::link(*engine, "device-c"), nullptr);
}

// A switch to another note waits for the service; leaving meanwhile must not open the new session.
TEST_F(Recovery, ASwitchCancelledWhileTheServiceAnswersOpensNothing) {
    inRoom({"device-b"});
    provenPeer("b");
    signaling->holdCreates = true;
    engine->join("conversation", "note-2");
    runtime->drain();
    engine->join("conversation", "");
    signaling->releaseCreates();
    runtime->advance(1000);
    EXPECT_THAT(logged, ::testing::Not(::testing::Contains("signalling refused")));
    EXPECT_FALSE(engine->currentSessionId());
    EXPECT_EQ(LiveLinksTesting::linkCount(*engine), 0u);
}

} // namespace
