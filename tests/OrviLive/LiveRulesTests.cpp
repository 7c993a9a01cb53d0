#include "OrviLive/LiveRules.h"
#include "OrviLive/LiveTiming.h"

#include <gtest/gtest.h>

using namespace orvi;
using namespace std::chrono_literals;

TEST(LiveTiming, TheStandardTableIsTheDefaultOne) {
    const LiveTiming& standard = LiveTiming::standard();
    EXPECT_EQ(standard, LiveTiming{});
    EXPECT_EQ(standard.heartbeatInterval, 2000);
    EXPECT_EQ(standard.heartbeatTimeout, 7000);
    EXPECT_EQ(standard.descriptionGather, 300);
    EXPECT_EQ(standard.rememberedSignals, 256);
    EXPECT_EQ(standard.iceReuseMargin, 300000);
    EXPECT_EQ(standard.inviteChannelOpenTimeout, 120000);
    EXPECT_EQ(standard.maxPreparedInvites, 2);
    LiveTiming changed;
    changed.signalCursorGrace = 1;
    EXPECT_NE(changed, standard);
    EXPECT_EQ(changed.heartbeatInterval, 2000);
}

TEST(LiveRules, ClockRoundsHalvesAwayFromZero) {
    EXPECT_EQ(LiveRules::roundedMillis(62'500'000ns), 63);
    EXPECT_EQ(LiveRules::roundedMillis(62'400'000ns), 62);
    EXPECT_EQ(LiveRules::roundedMillis(-62'500'000ns), -63);
    EXPECT_GT(LiveRules::nowMillis(), 1'600'000'000'000);
}

TEST(LiveRules, TimeRules) {
    const LiveTiming& timing = LiveTiming::standard();
    const int64_t now = 1'000'000;
    EXPECT_TRUE(LiveRules::canReuseIce(IceConfiguration{.expiresAt = 1'300'001}, now, timing));
    EXPECT_FALSE(LiveRules::canReuseIce(IceConfiguration{.expiresAt = 1'300'000}, now, timing));
    EXPECT_FALSE(LiveRules::canReuseIce(IceConfiguration{.expiresAt = 0}, now, timing));
    EXPECT_FALSE(LiveRules::canReuseIce(std::nullopt, now, timing));

    EXPECT_EQ(LiveRules::stepOutRemaining(now, now + 10'000, timing), 10'000);
    EXPECT_EQ(LiveRules::stepOutRemaining(now, now + 500'000, timing), 120'000);
    EXPECT_EQ(LiveRules::stepOutRemaining(now, now - 1, timing), 0);

    EXPECT_EQ(LiveRules::retryDelay(0, timing), 1000);
    EXPECT_EQ(LiveRules::retryDelay(1, timing), 1000);
    EXPECT_EQ(LiveRules::retryDelay(2, timing), 10000);
    EXPECT_EQ(LiveRules::retryDelay(5, timing), 10000);

    EXPECT_FALSE(LiveRules::heartbeatLost(now + 7000, now, timing));
    EXPECT_TRUE(LiveRules::heartbeatLost(now + 7001, now, timing));

    EXPECT_EQ(LiveRules::cursorStart(5000, timing), 3000);
    EXPECT_EQ(LiveRules::cursorStart(1000, timing), 0);
    EXPECT_EQ(LiveRules::stepBack(3), 2);
    EXPECT_EQ(LiveRules::stepBack(0), 0);
    EXPECT_TRUE(LiveRules::offerStands(3999, timing));
    EXPECT_FALSE(LiveRules::offerStands(4000, timing));
    EXPECT_TRUE(LiveRules::sameAndEarlier("a", 10, "a", 9));
    EXPECT_FALSE(LiveRules::sameAndEarlier("a", 10, "a", 10));
    EXPECT_FALSE(LiveRules::sameAndEarlier("a", 10, "b", 9));
    EXPECT_TRUE(LiveRules::sameAndUnflagged("a", "a", false));
    EXPECT_FALSE(LiveRules::sameAndUnflagged("", "", false));
    EXPECT_FALSE(LiveRules::sameAndUnflagged("a", "a", true));
}

TEST(LiveRules, TextRules) {
    EXPECT_EQ(LiveRules::shortId("0123456789"), "01234567");
    EXPECT_EQ(LiveRules::shortId("abc"), "abc");
    EXPECT_EQ(LiveRules::shortId("ééééééééé"), "éééééééé");

    EXPECT_EQ(LiveRules::restartPayload("ice-restart:v=0"), "v=0");
    EXPECT_EQ(LiveRules::restartPayload("v=0"), std::nullopt);

    EXPECT_EQ(LiveRules::candidateType("candidate:1 1 udp 2122 10.0.0.1 5000 typ host generation 0"), "host");
    EXPECT_EQ(LiveRules::candidateType("candidate:1 1 udp 2122 10.0.0.1 5000 typ relay"), "relay");
    EXPECT_EQ(LiveRules::candidateType("candidate:1 1 udp 2122 10.0.0.1 5000"), std::nullopt);
    EXPECT_EQ(LiveRules::candidateType("candidate:1 1 udp 2122 10.0.0.1 5000 typ "), std::nullopt);

    EXPECT_EQ(LiveRules::candidateCount("v=0\r\ns=-\r\n"), 0);
    EXPECT_EQ(LiveRules::candidateCount("a=candidate:1 x\r\na=candidate:2 y\r\n"), 2);

    EXPECT_TRUE(LiveRules::isDeparture(""));
    EXPECT_TRUE(LiveRules::isDeparture("Reset"));
    EXPECT_FALSE(LiveRules::isDeparture("reset"));
    EXPECT_FALSE(LiveRules::isDeparture("restart-ice"));
}

TEST(LiveRules, PrecedesComparesUtf16CodeUnits) {
    EXPECT_TRUE(LiveRules::precedes("A1", "a1"));
    EXPECT_TRUE(LiveRules::precedes("ab", "abc"));
    EXPECT_FALSE(LiveRules::precedes("abc", "ab"));
    EXPECT_FALSE(LiveRules::precedes("same", "same"));
    // A character beyond the basic plane is a surrogate pair in UTF-16, which sorts before U+FFFD
    // although its code point (and its UTF-8 bytes) sort after.
    EXPECT_TRUE(LiveRules::precedes("\U0001F600", "\uFFFD"));
    EXPECT_FALSE(LiveRules::precedes("\uFFFD", "\U0001F600"));
}
