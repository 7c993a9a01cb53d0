#include "OrviLive/LiveLinksWindow.h"
#include "tests/OrviLive/Support/EngineFixture.h"

#include <gmock/gmock.h>

using namespace orvi;
using ::testing::Contains;
using ::testing::Not;

namespace {

// Offers that crossed: this device ("device-me") has offered to a peer and receives the peer's own
// offer.
class CrossedOffers : public EngineFixture {
  protected:
    LiveSession session{.sessionId = "session-1", .conversationId = "conversation", .noteId = "note"};
    std::shared_ptr<LiveLinks::Window> window;
    std::shared_ptr<FakeTransport> ours = std::make_shared<FakeTransport>();

    void SetUp() override {
        session.members = {member("me"), member("aa"), member("zz")};
        LiveLinksTesting::openSession(*engine, session, "room");
        window = std::make_shared<LiveLinks::Window>(session, 0, "device-me", *runtime);
    }

    // This device's offer to `name`, posted `age` ms before the peer's offer arrives.
    void offeredTo(const std::string& name, int64_t age) {
        LiveLinks::Link& link = LiveLinksTesting::addLink(*engine, member(name), ours, false, 0);
        std::optional<bool> set;
        PeerDescription offer{PeerDescription::Kind::offer, "v=0 ours"};
        run(ours->setLocalDescription(std::move(offer)), set);
        link.offeredAtMillis = runtime->now();
        runtime->advance(age);
    }

    void offerFrom(const std::string& name) {
        bool done = false;
        Signal offer{.messageId = "m1",
                     .fromDeviceId = "device-" + name,
                     .type = SignalType::offer,
                     .payload = "v=0 theirs",
                     .createdAt = runtime->now()};
        run(engine->incoming().handleOffer(std::move(offer), window), done);
        runtime->advance(400);
    }
};

TEST_F(CrossedOffers, TheFirstDeviceInOrderKeepsItsOfferForFourSeconds) {
    offeredTo("zz", 3999);
    offerFrom("zz");
    EXPECT_THAT(logged, Contains("both offered; ours to device-z stands"));
    EXPECT_EQ(LiveLinksTesting::link(*engine, "device-zz")->transport, ours);
    EXPECT_FALSE(ours->closed);
}

TEST_F(CrossedOffers, AnOfferUnansweredForFourSecondsGivesWayToTheirs) {
    offeredTo("zz", 4000);
    offerFrom("zz");
    EXPECT_THAT(logged, Contains("ours to device-z went unanswered for 4000ms, so theirs stands"));
    EXPECT_THAT(logged, Contains("replacing the link to device-z"));
    EXPECT_TRUE(ours->closed);
    EXPECT_EQ(signaling->posted.back().type, SignalType::answer);
}

// The peer never sees an invitation's offer unless it takes the invitation up: its offer in the
// session shows it came by itself.
TEST_F(CrossedOffers, AnInvitationsOfferGivesWayAtOnceToTheInvitedDevicesOwnOffer) {
    offeredTo("zz", 10);
    LiveLinksTesting::link(*engine, "device-zz")->invite = LiveLinks::InviteLink{"invite-1", "negotiation-1"};
    offerFrom("zz");
    EXPECT_THAT(logged, Not(Contains("both offered; ours to device-z stands")));
    EXPECT_THAT(logged, Contains("replacing the link to device-z"));
    EXPECT_TRUE(ours->closed);
    ASSERT_FALSE(signaling->posted.empty());
    EXPECT_EQ(signaling->posted.back().type, SignalType::answer);
}

TEST_F(CrossedOffers, TheSecondDeviceInOrderGivesWayAtOnce) {
    offeredTo("aa", 10);
    offerFrom("aa");
    EXPECT_THAT(logged, Not(Contains("both offered; ours to device-a stands")));
    EXPECT_THAT(logged, Contains("replacing the link to device-a"));
    EXPECT_TRUE(ours->closed);
    EXPECT_EQ(signaling->posted.back().toDeviceId, "device-aa");
    EXPECT_EQ(signaling->posted.back().type, SignalType::answer);
}

TEST_F(CrossedOffers, AnOfferFromADeviceThatHasNotJoinedIsDroppedAfterOneLookAtTheSession) {
    offerFrom("stranger");
    EXPECT_THAT(logged, Contains("offer from a device that has not joined dropped"));
    EXPECT_EQ(signaling->sessionCalls, 1);
    EXPECT_EQ(LiveLinksTesting::linkCount(*engine), 0u);
}

// An answer goes only to the kind of offer its link waits on: a late restart answer must not pair a
// rebuilt link, whose offer is a fresh one, with the connection it replaced.
TEST_F(CrossedOffers, AnAnswerIsAppliedOnlyToTheKindOfOfferItsLinkWaitsOn) {
    struct Case {
        std::string offerPrefix;
        std::string answerPrefix;
        std::string line;
    };
    for (const auto& [offerPrefix, answerPrefix, line] :
         {Case{"", "", "answer from device-z applied"},
          Case{"ice-restart:", "ice-restart:", "restart answer applied"},
          Case{"", "ice-restart:", "answer from device-z was not expected"},
          Case{"ice-restart:", "", "answer from device-z was not expected"}}) {
        SCOPED_TRACE("offer '" + offerPrefix + "', answer '" + answerPrefix + "'");
        logged.clear();
        ours = std::make_shared<FakeTransport>();
        LiveLinksTesting::addLink(*engine, member("zz"), ours, false, 0);
        std::optional<bool> set;
        run(ours->setLocalDescription({PeerDescription::Kind::offer, "v=0 ours"}), set);
        run(engine->offers().sendLocalDescription(LiveLinksTesting::link(*engine, "device-zz"), "v=0 ours",
                                                  session, PeerDescription::Kind::offer, offerPrefix),
            set);
        runtime->advance(400);
        Signal answer{.messageId = "answer",
                      .fromDeviceId = "device-zz",
                      .type = SignalType::answer,
                      .payload = answerPrefix + "v=0 theirs",
                      .createdAt = runtime->now()};
        bool done = false;
        run(engine->incoming().dispatchSignal(std::move(answer), window), done);
        EXPECT_THAT(logged, Contains(line));
        EXPECT_EQ(ours->hasLocalOffer(), line.ends_with("not expected"));
    }
}

} // namespace

namespace {

// Members who arrive after the window opened: only the first device in code-unit order offers, after
// a grace in which the newcomer's own offer normally comes.
class LateArrivals : public EngineFixture {
  protected:
    LiveSession session{.sessionId = "session-1", .conversationId = "conversation", .noteId = "note"};
    std::shared_ptr<LiveLinks::Window> window;

    void SetUp() override {
        LiveLinksTesting::openSession(*engine, session, "room");
        window = std::make_shared<LiveLinks::Window>(session, 0, "device-me", *runtime);
    }
};

TEST_F(LateArrivals, TheFirstInOrderOffersAfterTheGraceAndTheOtherWaits) {
    engine->offers().considerOffering(member("zz"), window, false);
    engine->offers().considerOffering(member("aa"), window, false);
    engine->offers().considerOffering(member("zz"), window, false);
    runtime->advance(2499);
    EXPECT_TRUE(signaling->posted.empty());
    EXPECT_EQ(LiveLinksTesting::linkCount(*engine), 0u);
    runtime->advance(1);
    EXPECT_THAT(logged, Contains("offering to device-z, who has not offered"));
    runtime->advance(400);
    ASSERT_EQ(signaling->posted.size(), 1u);
    EXPECT_EQ(signaling->posted[0].toDeviceId, "device-zz");
    EXPECT_EQ(signaling->posted[0].type, SignalType::offer);
}

TEST_F(LateArrivals, AGoodbyeInThisSessionKeepsTheRuleFromOffering) {
    LiveLinksTesting::setGoodbye(*engine, "session-1", "device-zz", 1);
    LiveLinksTesting::setGoodbye(*engine, "session-0", "device-yy", 1);
    engine->offers().considerOffering(member("zz"), window, true);
    engine->offers().considerOffering(member("yy"), window, true);
    runtime->advance(3000);
    EXPECT_THAT(logged, Not(Contains("offering to device-z, who was here first")));
    EXPECT_THAT(logged, Contains("offering to device-y, who was here first"));
}

} // namespace
