#include "OrviCore/Live/StrokeCodec.h"
#include "tests/OrviLive/Support/EngineFixture.h"

#include <gmock/gmock.h>

using namespace orvi;
using ::testing::ElementsAre;

namespace {

using Engine = EngineFixture;

LiveStrokeOperation strokeBegin(std::vector<uint32_t> glitter = {}) {
    return LiveStrokeOperation::Begin{.strokeId = "stroke-1",
                                      .tool = glitter.empty() ? DrawingTool::pen : DrawingTool::glitter,
                                      .colorARGB = 0xFF112233,
                                      .width = 4,
                                      .points = {{.x = 0.5f, .y = 0.5f}},
                                      .brushVersion = glitter.empty() ? 1u : 2u,
                                      .glitterColors = std::move(glitter)};
}

} // namespace

TEST_F(Engine, KeepsOnlyTheSupportedVersionsItIsGivenInTheirOrder) {
    EXPECT_EQ(make({5, 5, 9})->protocolVersions(), std::vector<uint32_t>{5});
    EXPECT_EQ(make({})->protocolVersions(), std::vector<uint32_t>{5});
    EXPECT_EQ(make({9, 1})->protocolVersions(), std::vector<uint32_t>{5});
    EXPECT_EQ(make({3, 4})->protocolVersions(), (std::vector<uint32_t>{3, 4}));
}

TEST_F(Engine, StateOutputsRepeatTheirValueToEveryoneOnANewSubscription) {
    std::vector<SessionCanvas> first, second;
    collect(engine->canvasStream(), first);
    collect(engine->canvasStream(), second);
    EXPECT_EQ(first.size(), 2u);
    EXPECT_EQ(second.size(), 1u);

    std::vector<std::set<std::string>> roomPeers;
    collect(engine->roomPeersStream(), roomPeers);
    EXPECT_TRUE(roomPeers.empty());
    engine->rooms().publishRoomPeers();
    runtime->drain();
    EXPECT_THAT(roomPeers, ElementsAre(std::set<std::string>{}));
    engine->rooms().publishRoomPeers();
    runtime->drain();
    EXPECT_EQ(roomPeers.size(), 2u); // sent again, unchanged

    EXPECT_EQ(engine->activeRoomId(), std::nullopt);
    EXPECT_EQ(engine->currentSessionId(), std::nullopt);
}

TEST_F(Engine, ADiagnosticsReaderThatLagsGetsTheNewestSixtyFour) {
    auto stream = engine->diagnosticsStream();
    for (int line = 0; line < 100; ++line) {
        engine->outputs().log("line " + std::to_string(line));
    }
    std::vector<LiveDiagnostics> read;
    collect(std::move(stream), read);
    ASSERT_EQ(read.size(), 64u);
    EXPECT_EQ(read.back().log.size(), 60u);
    EXPECT_EQ(read.back().log.back(), "line 99");
    EXPECT_EQ(logged.size(), 100u);
}

TEST_F(Engine, StateChangesAndFailuresArePublishedOnce) {
    std::vector<LiveDiagnostics> published;
    std::vector<LiveLinks::UsageEvent> usage;
    collect(engine->diagnosticsStream(), published);
    engine->status().set(ConnectionState::idle);
    runtime->drain();
    EXPECT_EQ(published.size(), 1u); // the current value only

    engine->status().fail(LiveFailure::iceUnavailable); // no observer yet
    engine->setUsageObserver([&](const LiveLinks::UsageEvent& event) { usage.push_back(event); });
    engine->status().fail(LiveFailure::peerRefused);
    engine->status().fail(LiveFailure::connectionLost);
    runtime->drain();
    ASSERT_EQ(published.size(), 4u);
    EXPECT_EQ(published[1].failure, LiveFailure::iceUnavailable);
    EXPECT_EQ(published[3].state, ConnectionState::failed);
    EXPECT_EQ(published[3].failure, LiveFailure::connectionLost);
    EXPECT_EQ(usage.size(), 2u);
}

TEST_F(Engine, EnvelopesAreStampedOnlyInASessionWithTheNoteAndRoomOnScreen) {
    EXPECT_EQ(engine->envelopes().make(std::nullopt), std::nullopt);
    EXPECT_EQ(LiveLinksTesting::sequence(*engine), 0u);

    inRoom({});
    const auto first = engine->envelopes().make(std::nullopt);
    const auto second = engine->envelopes().make(std::nullopt);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->sequence, 1u);
    EXPECT_EQ(second->sequence, 2u);
    EXPECT_NE(first->messageId, second->messageId);
    EXPECT_EQ(first->protocolVersion, 5u);
    EXPECT_EQ(first->senderUserId, "user-me");
    EXPECT_EQ(first->senderDeviceId, "device-me");
    EXPECT_EQ(first->sessionId, "session-1");
    EXPECT_EQ(first->noteId, "note");
    EXPECT_EQ(first->roomId, "room");

    LiveLinksTesting::setViewingNote(*engine, "");
    EXPECT_EQ(engine->envelopes().make(std::nullopt)->noteId, "note");
    EXPECT_EQ(engine->envelopes().make(std::nullopt)->roomId, "");
    LiveLinksTesting::setViewingNote(*engine, "other");
    EXPECT_EQ(engine->envelopes().make(std::nullopt)->noteId, "other");
    EXPECT_EQ(engine->envelopes().make(std::nullopt)->roomId, "");
}

TEST_F(Engine, ALinkWithoutAnAgreedVersionIsSentTheFirstOwnVersionButNoStrokes) {
    inRoom({"device-new"});
    auto fresh = provenPeer("new", 0);
    engine->sendComment("c1", "hello", 10, std::nullopt);
    EXPECT_FALSE(engine->sendStroke(strokeBegin()));
    const auto envelopes = fresh->sentEnvelopes();
    ASSERT_EQ(envelopes.size(), 1u);
    EXPECT_EQ(envelopes[0].protocolVersion, 5u);
    EXPECT_EQ(engine->currentDiagnostics().framesSent, 1);
}

TEST_F(Engine, APayloadThePeersVersionCannotCarryUsesASequenceNumberAndCountsNoFrame) {
    inRoom({});
    auto old = provenPeer("old", 3);
    const auto begin = *StrokeCodec::encode(strokeBegin({0xFF112233, 0xFF445566}), {}).payload;
    EXPECT_FALSE(engine->envelopes().send(begin, linkTo("old")));
    EXPECT_EQ(LiveLinksTesting::sequence(*engine), 1u);
    EXPECT_EQ(engine->currentDiagnostics().framesSent, 0);
    EXPECT_TRUE(old->sent.empty());
}

TEST_F(Engine, CommentsAndIdeaRollsReachOnlyCapablePeersInTheRoom) {
    inRoom({"device-a", "device-b", "device-c"});
    auto a = provenPeer("a");
    auto b = provenPeer("b");
    auto c = provenPeer("c");
    auto outside = provenPeer("outside");
    linkTo("c").supportsIdeaRolls = false;

    engine->sendComment("c1", "hi", -5, std::nullopt);
    EXPECT_EQ(engine->currentDiagnostics().framesSent, 3);
    std::set<uint64_t> sequences;
    for (const auto& transport : {a, b, c}) {
        const auto sent = transport->sentEnvelopes();
        ASSERT_EQ(sent.size(), 1u);
        const auto* comment = std::get_if<LiveWire::LiveComment>(&*sent[0].payload);
        ASSERT_NE(comment, nullptr);
        EXPECT_EQ(comment->clientTimestampMillis, 0u);
        sequences.insert(sent[0].sequence);
    }
    EXPECT_EQ(sequences.size(), 3u);
    EXPECT_TRUE(outside->sent.empty());

    engine->sendComment("c2", "to a", 1, std::set<std::string>{"device-a", "device-outside"});
    engine->sendComment("c3", "to nobody", 1, std::set<std::string>{});
    EXPECT_EQ(a->sent.size(), 2u);
    EXPECT_EQ(b->sent.size(), 1u);
    EXPECT_TRUE(outside->sent.empty());

    engine->sendIdeaRoll("friend", -1);
    engine->sendIdeaRoll("friend", int64_t{1} << 32); // would be idea 0 once truncated
    EXPECT_EQ(a->sent.size(), 2u);
    engine->sendIdeaRoll("friend", 4294967295);
    EXPECT_EQ(a->sent.size(), 3u);
    EXPECT_EQ(c->sent.size(), 1u);
    EXPECT_EQ(std::get<LiveWire::IdeaRoll>(*a->sentEnvelopes().back().payload).index, 4294967295u);
}

TEST_F(Engine, OneStrokeEnvelopeGoesToEveryProvenPeerAndCountsOnce) {
    runtime->setWallClock(5000);
    EXPECT_FALSE(engine->sendStroke(strokeBegin())); // no session: nothing, but drawing has begun
    EXPECT_EQ(LiveLinksTesting::drawingSince(*engine), 5000);
    inRoom({});
    auto a = provenPeer("a");
    auto b = provenPeer("b");
    auto c = provenPeer("c");
    auto unproven = std::make_shared<FakeTransport>();
    LiveLinksTesting::addLink(*engine, member("d"), unproven, false, 5);
    runtime->setWallClock(9000);
    EXPECT_TRUE(engine->sendStroke(strokeBegin()));
    EXPECT_EQ(engine->currentDiagnostics().framesSent, 1);
    EXPECT_EQ(a->sentEnvelopes()[0].messageId, c->sentEnvelopes()[0].messageId);
    EXPECT_EQ(b->sentEnvelopes()[0].sequence, c->sentEnvelopes()[0].sequence);
    EXPECT_TRUE(unproven->sent.empty());
    EXPECT_EQ(LiveLinksTesting::drawingSince(*engine), 5000);
}

TEST_F(Engine, AnImageIsNeededWhileSomeProvenLinkLacksIt) {
    EXPECT_FALSE(engine->needsImage("image"));
    provenPeer("a");
    EXPECT_TRUE(engine->needsImage("image"));
    linkTo("a").imagesSent.insert("image");
    EXPECT_FALSE(engine->needsImage("image"));
    provenPeer("b");
    linkTo("b").imageTasks["image"] = std::make_shared<Job>(runtime->executor());
    EXPECT_FALSE(engine->needsImage("image"));
}

TEST_F(Engine, APeerIsInvitedOncePerSessionAndRoomUntilThisDeviceLeaves) {
    inRoom({"device-a"});
    auto a = provenPeer("a");
    engine->rooms().invite(linkTo("a"));
    engine->rooms().invite(linkTo("a"));
    ASSERT_EQ(a->sent.size(), 1u);
    EXPECT_EQ(std::get<LiveWire::RoomInvite>(*a->sentEnvelopes()[0].payload).roomId, "room");
    EXPECT_THAT(LiveLinksTesting::roomInvites(*engine), ElementsAre("session-1:device-a:room"));

    engine->rooms().leave(true);
    const auto leave = std::get<LiveWire::RoomLeave>(*a->sentEnvelopes()[1].payload);
    EXPECT_TRUE(leave.keepsWork);
    EXPECT_TRUE(LiveLinksTesting::roomInvites(*engine).empty());
    engine->rooms().invite(linkTo("a"));
    EXPECT_EQ(a->sent.size(), 3u);
}

TEST_F(Engine, ARoomInviteIsAnsweredWithTheLastSequenceStamped) {
    inRoom({});
    auto a = provenPeer("a");
    engine->rooms().receiveInvite("elsewhere", linkTo("a"));
    EXPECT_THAT(logged, ElementsAre("invite to another room ignored"));
    LiveLinksTesting::setViewingNote(*engine, "other");
    engine->rooms().receiveInvite("room", linkTo("a"));
    EXPECT_EQ(logged.size(), 1u);
    EXPECT_TRUE(a->sent.empty());

    LiveLinksTesting::setViewingNote(*engine, "note");
    engine->envelopes().make(std::nullopt);
    engine->envelopes().make(std::nullopt);
    std::vector<std::vector<PeerIdentity>> peers;
    collect(engine->peersStream(), peers);
    engine->rooms().receiveInvite("room", linkTo("a"));
    runtime->drain();
    const auto answer = a->sentEnvelopes().at(0);
    EXPECT_EQ(std::get<LiveWire::RoomJoin>(*answer.payload).lastSequence, 2u);
    EXPECT_EQ(answer.sequence, 3u);
    EXPECT_THAT(peers.back(), ElementsAre(PeerIdentity{"user-a", "device-a"}));
}

TEST_F(Engine, PeersLeavingTheRoomHandOverOrTakeTheirMarks) {
    inRoom({"device-a", "device-b"});
    provenPeer("a");
    provenPeer("b");
    SessionCanvas drawn = SessionCanvas().applying(strokeBegin(), {"user-a", "device-a"}, std::nullopt);
    drawn = drawn.applying(LiveStrokeOperation::End{.strokeId = "stroke-1"}, {"user-a", "device-a"},
                           std::nullopt);
    LiveLinksTesting::setCanvas(*engine, drawn);
    std::vector<SessionCanvas> canvases;
    std::vector<std::set<std::string>> roomPeers;
    collect(engine->canvasStream(), canvases);
    collect(engine->roomPeersStream(), roomPeers);

    engine->rooms().receiveLeave({.roomId = "other-room", .keepsWork = false}, linkTo("a"));
    runtime->drain();
    EXPECT_EQ(canvases.size(), 1u);
    engine->rooms().receiveLeave({.roomId = "room", .keepsWork = true}, linkTo("a"));
    runtime->drain();
    ASSERT_EQ(canvases.size(), 2u);
    EXPECT_EQ(canvases.back().handedOverMarks().size(), 1u);
    EXPECT_EQ(roomPeers.back(), std::set<std::string>{"device-b"});

    engine->rooms().receiveJoin({.roomId = "room", .lastSequence = 0}, linkTo("a"));
    runtime->drain();
    EXPECT_TRUE(canvases.back().handedOverMarks().empty());
    // b leaves mid-stroke without keeping its work: the stroke goes.
    LiveLinksTesting::setCanvas(
        *engine, canvases.back().applying(strokeBegin(), {"user-b", "device-b"}, std::nullopt));
    engine->rooms().receiveLeave({.roomId = "room", .keepsWork = false}, linkTo("b"));
    runtime->drain();
    EXPECT_TRUE(canvases.back().inProgress().empty());
    EXPECT_EQ(canvases.back().completedMarks().size(), 1u);
}

TEST_F(Engine, CommitsAndIdeaRollsComeOnlyFromTheRoom) {
    inRoom({"device-a"});
    provenPeer("a");
    provenPeer("b");
    std::vector<RoomCommit> commits;
    std::vector<IncomingIdeaRoll> rolls;
    collect(engine->commitsStream(), commits);
    collect(engine->incomingIdeaRollsStream(), rolls);

    engine->rooms().receiveCommitted({.roomId = "", .markIds = {"m"}}, linkTo("a"));
    engine->rooms().receiveCommitted({.roomId = "other", .markIds = {"m"}}, linkTo("a"));
    engine->rooms().receiveCommitted({.roomId = "room", .markIds = {"m1", "m2", "m1"}, .commentIds = {"c"}},
                                     linkTo("a"));
    engine->rooms().receiveIdeaRoll({.audience = "friend", .index = 3}, linkTo("a"));
    engine->rooms().receiveIdeaRoll({.audience = "friend", .index = 4}, linkTo("b"));
    engine->rooms().receiveClosed({.roomId = "room-closed-now", .reason = "done"}, linkTo("a"));
    runtime->drain();
    ASSERT_EQ(commits.size(), 1u);
    EXPECT_EQ(commits[0],
              (RoomCommit{.by = {"user-a", "device-a"}, .markIds = {"m1", "m2"}, .commentIds = {"c"}}));
    EXPECT_THAT(rolls, ElementsAre(IncomingIdeaRoll{"friend", 3}));
    EXPECT_THAT(logged, ElementsAre("device-a posted 3 marks", "idea roll dropped (sender not in room)",
                                    "the drawing in room room-clo ended"));
}

TEST_F(Engine, ACommentIsAcceptedOnlyWhenEveryCheckPasses) {
    inRoom({"device-a"});
    provenPeer("a");
    provenPeer("b");
    std::vector<IncomingLiveComment> comments;
    collect(engine->incomingCommentsStream(), comments);
    struct Case {
        std::string carrier;
        std::string envelopeRoom;
        std::string senderUser;
        std::string commentId;
        std::string body;
        std::string logged;
    };
    const std::vector<Case> cases = {
        {"a", "other", "user-a", "c", "hi", "comment dropped (wrong room)"},
        {"b", "room", "user-b", "c", "hi", "comment dropped (sender not in room)"},
        {"a", "room", "user-b", "c", "hi", "comment dropped (sender mismatch)"},
        {"a", "room", "user-a", std::string(65, 'x'), "hi", "comment dropped (bad id)"},
        {"a", "room", "user-a", "", "hi", "comment dropped (bad id)"},
        {"a", "room", "user-a", "c", "  ", "comment dropped (bad body)"},
    };
    for (const Case& test : cases) {
        LiveWire::Envelope envelope;
        envelope.roomId = test.envelopeRoom;
        envelope.senderUserId = test.senderUser;
        envelope.senderDeviceId = "device-" + test.carrier;
        engine->rooms().receiveComment({.commentId = test.commentId, .body = test.body}, envelope,
                                       linkTo(test.carrier));
        EXPECT_EQ(logged.back(), test.logged) << test.logged;
    }
    LiveWire::Envelope envelope;
    envelope.roomId = "room";
    envelope.senderUserId = "user-a";
    envelope.senderDeviceId = "device-a";
    engine->rooms().receiveComment(
        {.commentId = std::string(64, 'x'), .body = "hi", .clientTimestampMillis = UINT64_MAX}, envelope,
        linkTo("a"));
    runtime->drain();
    ASSERT_EQ(comments.size(), 1u);
    EXPECT_EQ(comments[0].clientTimestampMillis, INT64_MAX);
    EXPECT_EQ(comments[0].noteId, "note");
    EXPECT_EQ(comments[0].by, (PeerIdentity{"user-a", "device-a"}));
}

TEST_F(Engine, PeerListsArePublishedInDeviceOrderAndOnlyWhenTheyChange) {
    inRoom({"device-b", "device-a"});
    provenPeer("b");
    provenPeer("a");
    linkTo("a").supportsComments = false;
    std::vector<std::vector<LivePeer>> commentPeers;
    std::vector<std::vector<PeerIdentity>> peers;
    collect(engine->commentPeersStream(), commentPeers);
    collect(engine->peersStream(), peers);
    engine->rooms().publishPeers();
    engine->rooms().publishPeers();
    runtime->drain();
    ASSERT_EQ(commentPeers.size(), 2u);
    EXPECT_THAT(commentPeers.back(),
                ElementsAre(LivePeer{"user-a", false, "device-a"}, LivePeer{"user-b", true, "device-b"}));
    ASSERT_EQ(peers.size(), 2u);
    EXPECT_THAT(peers.back(),
                ElementsAre(PeerIdentity{"user-a", "device-a"}, PeerIdentity{"user-b", "device-b"}));
}

TEST_F(Engine, EndingASessionSaysGoodbyeToEveryLinkedDeviceAndEmptiesTheRoom) {
    inRoom({"device-a", "device-b"});
    auto a = provenPeer("a");
    provenPeer("b");
    auto unproven = std::make_shared<FakeTransport>();
    LiveLinksTesting::addLink(*engine, member("c"), unproven, false, 0);
    LiveLinksTesting::setOutstandingInvite(*engine, {.inviteId = "invite-1", .noteId = "note"});
    std::vector<LiveLinks::UsageEvent> usage;
    engine->setUsageObserver([&](const LiveLinks::UsageEvent& event) { usage.push_back(event); });
    runtime->setWallClock(10'000);
    LiveLinksTesting::setConnectedAt(*engine, 2'500);
    std::vector<std::set<std::string>> roomPeers;
    std::vector<std::vector<PeerIdentity>> peers;
    collect(engine->roomPeersStream(), roomPeers);
    engine->rooms().publishPeers();
    collect(engine->peersStream(), peers);

    engine->endSession();
    runtime->drain();
    EXPECT_THAT(signaling->posted,
                ElementsAre(FakeSignaling::Posted{"session-1", "device-a", SignalType::bye, "bye"},
                            FakeSignaling::Posted{"session-1", "device-b", SignalType::bye, "bye"},
                            FakeSignaling::Posted{"session-1", "device-c", SignalType::bye, "bye"}));
    EXPECT_THAT(inviteService->cancelled, ElementsAre("invite-1"));
    EXPECT_THAT(logged, ElementsAre("withdrawing the invitation for a note this device has left"));
    EXPECT_THAT(usage, ElementsAre(LiveLinks::UsageEvent{LiveLinks::UsageEvent::ConnectedFor{7}}));
    EXPECT_TRUE(a->closed && unproven->closed);
    EXPECT_EQ(LiveLinksTesting::linkCount(*engine), 0u);
    EXPECT_EQ(engine->currentSessionId(), std::nullopt);
    EXPECT_EQ(engine->activeRoomId(), std::nullopt);
    EXPECT_THAT(roomPeers, ElementsAre(std::set<std::string>{}));
    EXPECT_TRUE(peers.back().empty());
    EXPECT_EQ(engine->currentDiagnostics().state, ConnectionState::idle);

    // Again, idle: no goodbye, no second report of the same connection, the empty room once more.
    engine->endSession();
    runtime->drain();
    EXPECT_EQ(signaling->posted.size(), 3u);
    EXPECT_EQ(usage.size(), 1u);
    EXPECT_EQ(roomPeers.size(), 2u);
}

TEST_F(Engine, WithoutASessionLinksAreClosedWithoutGoodbyesAndABackwardsClockReportsNoTime) {
    auto a = provenPeer("a");
    std::vector<LiveLinks::UsageEvent> usage;
    engine->setUsageObserver([&](const LiveLinks::UsageEvent& event) { usage.push_back(event); });
    runtime->setWallClock(1'000);
    LiveLinksTesting::setConnectedAt(*engine, 5'000);
    engine->endSession();
    runtime->drain();
    EXPECT_TRUE(signaling->posted.empty());
    EXPECT_TRUE(a->closed);
    EXPECT_THAT(usage, ElementsAre(LiveLinks::UsageEvent{LiveLinks::UsageEvent::ConnectedFor{0}}));
}
