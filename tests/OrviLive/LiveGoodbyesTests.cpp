#include "OrviLive/LiveGoodbyes.h"

#include <gtest/gtest.h>

using orvi::liveLinks::Goodbyes;

TEST(Goodbyes, ASignalPredatesAGoodbyeOnlyWhenMadeBeforeItInItsSession) {
    Goodbyes goodbyes;
    goodbyes.record("session-1", "device-a", 5000);
    EXPECT_TRUE(goodbyes.has("session-1", "device-a"));
    EXPECT_FALSE(goodbyes.has("session-2", "device-a"));
    EXPECT_FALSE(goodbyes.predate({.fromDeviceId = "device-a", .createdAt = 5000}, "session-1"));
    EXPECT_TRUE(goodbyes.predate({.fromDeviceId = "device-a", .createdAt = 4999}, "session-1"));
    EXPECT_FALSE(goodbyes.predate({.fromDeviceId = "device-a", .createdAt = 1}, "session-2"));
    EXPECT_FALSE(goodbyes.predate({.fromDeviceId = "device-b", .createdAt = 1}, "session-1"));
}

// A goodbye in a new session drops those of older ones, and a peer heard from again is no longer
// gone; the other goodbyes of its session stay.
TEST(Goodbyes, OnlyTheLatestSessionsGoodbyesHoldUntilThePeerSpeaksAgain) {
    Goodbyes goodbyes;
    goodbyes.record("session-1", "device-a", 10);
    goodbyes.record("session-2", "device-b", 20);
    goodbyes.record("session-2", "device-c", 30);
    EXPECT_FALSE(goodbyes.has("session-1", "device-a"));
    goodbyes.forget("session-2", "device-b");
    goodbyes.forget("session-9", "device-c");
    EXPECT_FALSE(goodbyes.has("session-2", "device-b"));
    EXPECT_TRUE(goodbyes.has("session-2", "device-c"));
}
