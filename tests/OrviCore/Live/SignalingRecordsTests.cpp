#include "OrviCore/Live/LiveInvite.h"
#include "OrviCore/Live/LiveSignaling.h"

#include <gtest/gtest.h>

#include <unordered_set>

using namespace orvi;

TEST(SignalingRecords, TextForms) {
    for (const SignalType type : allSignalTypes) {
        EXPECT_EQ(signalTypeNamed(rawValue(type)), type);
    }
    EXPECT_EQ(signalTypeNamed("ICE_CANDIDATE"), SignalType::iceCandidate);
    for (const char* text : {"offer", "", "ICE-CANDIDATE", "BYE "}) {
        EXPECT_EQ(signalTypeNamed(text), std::nullopt) << text;
    }
    EXPECT_EQ(liveInviteStatusNamed("ACCEPTED"), LiveInviteStatus::accepted);
    EXPECT_EQ(liveInviteStatusNamed("accepted"), std::nullopt);
    EXPECT_EQ(rawValue(LiveInviteStatus::expired), "EXPIRED");
}

TEST(SignalingRecords, EqualityAndCloseCodes) {
    for (const int code : {1000, 1006, 4401}) {
        EXPECT_FALSE(RoomEvent::isFinal(code)) << code;
    }
    EXPECT_TRUE(RoomEvent::isFinal(RoomEvent::closeReplaced));
    EXPECT_TRUE(RoomEvent::isFinal(RoomEvent::closeExpired));

    const LiveSignalingError notFound{LiveSignalingError::NotFound{}};
    EXPECT_NE((LiveSignalingError{LiveSignalingError::Service{404, std::nullopt}}), notFound);
    EXPECT_NE((LiveSignalingError{LiveSignalingError::Service{500, "X"}}),
              (LiveSignalingError{LiveSignalingError::Service{500, std::nullopt}}));
    EXPECT_EQ((LiveSignalingError{LiveSignalingError::Service{500, "X"}}),
              (LiveSignalingError{LiveSignalingError::Service{500, "X"}}));

    LiveSession absent{"s", "c", std::nullopt, std::nullopt, "d", 1, 2, 3, {}};
    LiveSession empty = absent;
    empty.noteId = "";
    EXPECT_NE(absent, empty);

    const LiveMember member{"u", "d", "key"};
    EXPECT_EQ((RoomEvent{RoomEvent::Arrived{member}}), (RoomEvent{RoomEvent::Arrived{member}}));
    EXPECT_NE((RoomEvent{RoomEvent::Left{"d", true}}), (RoomEvent{RoomEvent::Left{"d", false}}));
    EXPECT_EQ(std::unordered_set<LiveMember>({member, member}).size(), 1u);
}
