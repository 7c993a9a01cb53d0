#include "OrviCore/Live/SessionCanvas.h"
#include "tests/OrviCore/Drawing/MarkFixtures.h"

#include <gtest/gtest.h>

using namespace orvi;
using Op = LiveStrokeOperation;
using orvi::fixtures::idsOf;

namespace {

const PeerIdentity b0{"user-b", "b0"};

Op penBegin(std::string id) {
    return Op::Begin{std::move(id), DrawingTool::pen, 0xFF000000, 0.01f, {{0.1f, 0.1f, {}, {}}}, 1, {}, {}};
}

// A finished stroke of `id` drawn by `peer`.
SessionCanvas drawn(SessionCanvas canvas, const PeerIdentity& peer, const std::string& id) {
    canvas = canvas.applying(penBegin(id), peer, peer);
    return canvas.applying(Op::End{id}, peer, std::nullopt);
}

} // namespace

TEST(SessionCanvas, OnlyTheCarrierDrawsForItself) {
    const SessionCanvas empty;
    EXPECT_EQ(empty.applying(penBegin("s1"), b0, PeerIdentity{"user-c", "b0"}), empty);
    EXPECT_EQ(empty.applying(penBegin("s1"), b0, PeerIdentity{"user-b", "b1"}), empty);

    // An invalid operation still gives a new device its entry.
    const SessionCanvas entered = empty.applying(Op::Points{"unknown", {}}, b0, std::nullopt);
    ASSERT_EQ(entered.byPeer().size(), 1u);
    EXPECT_EQ(entered.byPeer().at("b0").peer, b0);
    EXPECT_TRUE(entered.isEmpty());

    const StyleEdit othersEdit{"e1", "user-b", "b1", "s1", 0xFF0000FF};
    EXPECT_EQ(empty.applying(LiveStyleOperation(othersEdit), b0, b0), empty);
    const StyleEdit ownEdit{"e1", "user-b", "b0", "s1", 0xFF0000FF};
    EXPECT_EQ(empty.applying(LiveStyleOperation(ownEdit), b0, b0).completedMarks(),
              std::vector<Mark>{Mark::restyle(ownEdit)});

    // A fill names its own author, but is stored as the carrier's.
    const Fill relayed = *Fill::make("f1", "user-c", "c0", 8, 1, 1, 0xFF00FF00, {0xFF});
    const auto filled = empty.applying(LiveFillOperation(relayed), b0, std::nullopt).completedMarks();
    ASSERT_EQ(filled.size(), 1u);
    EXPECT_EQ(filled[0].fill()->authorUserID, "user-b");
    EXPECT_EQ(filled[0].fill()->authorDeviceID, "b0");
}

TEST(SessionCanvas, ViewsFollowDeviceIdsNotArrival) {
    const PeerIdentity a1{"user-a", "a1"}, b1{"user-b", "b1"};
    SessionCanvas one = drawn(drawn(drawn({}, b1, "x"), a1, "y"), b0, "z");
    SessionCanvas other = drawn(drawn(drawn({}, a1, "y"), b0, "z"), b1, "x");
    EXPECT_EQ(one, other);
    EXPECT_EQ(idsOf(one.completedMarks()), (std::vector<std::string>{"y", "z", "x"}));
    one = one.applying(penBegin("w"), b0, std::nullopt);
    ASSERT_EQ(one.inProgress().size(), 1u);
    EXPECT_EQ(one.completed().size(), 3u);
    EXPECT_EQ(one.ordered()[1].peer, b0);
}

TEST(SessionCanvas, HandOversAndDepartures) {
    const PeerIdentity c0{"user-c", "c0"};
    SessionCanvas canvas = drawn({}, b0, "s1").applying(penBegin("s2"), b0, std::nullopt);
    canvas = canvas.applying(penBegin("t1"), c0, std::nullopt);

    const SessionCanvas handed = canvas.handingOver("b0");
    EXPECT_TRUE(handed.byPeer().at("b0").handedOver);
    EXPECT_EQ(idsOf(handed.handedOverMarks()), std::vector<std::string>{"s1"});
    EXPECT_TRUE(handed.presentMarks().empty());
    EXPECT_EQ(handed.inProgress().size(), 1u);
    // A device with only strokes in progress leaves nothing behind.
    EXPECT_EQ(handed.handingOver("c0").byPeer().count("c0"), 0u);
    EXPECT_EQ(handed.forgetting("c0").byPeer().count("c0"), 0u);
    EXPECT_EQ(handed.forgetting("nobody"), handed);

    // Any operation from the device takes the hand-over back.
    const SessionCanvas back = handed.applying(penBegin("s3"), b0, std::nullopt);
    EXPECT_TRUE(back.handedOverMarks().empty());
    EXPECT_EQ(idsOf(back.presentMarks()), std::vector<std::string>{"s1"});
    EXPECT_FALSE(handed.reclaiming("b0").byPeer().at("b0").handedOver);

    EXPECT_EQ(handed.forgettingDeparted({}).byPeer().size(), 1u);
    EXPECT_EQ(canvas.forgettingDeparted({"c0"}).byPeer().size(), 1u);
    EXPECT_EQ(canvas.forgettingDeparted({"b0", "c0"}), canvas);
}

TEST(SessionCanvas, AcknowledgedMarksLeave) {
    const SessionCanvas canvas = drawn(drawn({}, b0, "s1"), b0, "s2").handingOver("b0");
    EXPECT_EQ(canvas.acknowledging({}), canvas);
    const SessionCanvas partly = canvas.acknowledging({"s1"});
    EXPECT_EQ(idsOf(partly.completedMarks()), std::vector<std::string>{"s2"});
    EXPECT_TRUE(partly.byPeer().at("b0").handedOver);
    EXPECT_TRUE(canvas.acknowledging({"s1", "s2"}).byPeer().empty());
}

TEST(SessionCanvas, ACopySharesEveryPeersMarks) {
    SessionCanvas canvas = drawn(drawn({}, b0, "s1"), PeerIdentity{"user-c", "c0"}, "t1");
    canvas = canvas.applying(penBegin("s2"), b0, std::nullopt);
    const SessionCanvas next = canvas.applying(Op::Points{"s2", {{0.2f, 0.2f, {}, {}}}}, b0, std::nullopt);
    EXPECT_EQ(&next.byPeer().at("b0").strokes.completedMarks(),
              &canvas.byPeer().at("b0").strokes.completedMarks());
    EXPECT_EQ(&next.byPeer().at("c0").strokes.completedMarks(),
              &canvas.byPeer().at("c0").strokes.completedMarks());
    const SessionCanvas published = next;
    EXPECT_EQ(&published.byPeer(), &next.byPeer());
    EXPECT_EQ(std::hash<PeerIdentity>{}(b0), std::hash<PeerIdentity>{}(PeerIdentity{"user-b", "b0"}));
}
