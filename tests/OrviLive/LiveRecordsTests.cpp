#include "OrviLive/LiveDiagnostics.h"
#include "OrviLive/PeerTransport.h"

#include <gtest/gtest.h>

using namespace orvi;

TEST(LiveRecords, RawTextsAreExact) {
    EXPECT_EQ(fromRawValue<ConnectionState>("signaling"), ConnectionState::signaling);
    EXPECT_EQ(fromRawValue<ConnectionState>("signalling"), std::nullopt);
    EXPECT_EQ(fromRawValue<ConnectionState>("Connected"), std::nullopt);
    EXPECT_EQ(rawValue(ConnectionState::authenticating), "authenticating");
    EXPECT_EQ(fromRawValue<LiveFailure>("signallingUnavailable"), LiveFailure::signallingUnavailable);
    EXPECT_EQ(fromRawValue<LiveFailure>("signalingUnavailable"), std::nullopt);
    EXPECT_EQ(rawValue(LiveFailure::connectionLost), "connectionLost");
    EXPECT_EQ(fromRawValue<PeerDescription::Kind>("answer"), PeerDescription::Kind::answer);
    EXPECT_EQ(fromRawValue<PeerDescription::Kind>("Offer"), std::nullopt);
}

TEST(LiveRecords, DiagnosticsDeriveTheConnectTimeAndKeepSixtyLines) {
    LiveDiagnostics diagnostics{.startedAtMillis = 1000, .connectedAtMillis = 3500};
    EXPECT_EQ(diagnostics.connectMillis(), 2500);
    diagnostics.startedAtMillis.reset();
    EXPECT_EQ(diagnostics.connectMillis(), std::nullopt);

    for (int line = 1; line <= 61; ++line) {
        diagnostics.appendLog("line " + std::to_string(line));
    }
    ASSERT_EQ(diagnostics.log.size(), 60u);
    EXPECT_EQ(diagnostics.log.front(), "line 2");
    EXPECT_EQ(diagnostics.log.back(), "line 61");
}

TEST(LiveRecords, DiagnosticsCompareCandidateTypesAsSetsAndLogsInOrder) {
    LiveDiagnostics first;
    first.localCandidateTypes.insert("host");
    first.localCandidateTypes.insert("relay");
    LiveDiagnostics second;
    second.localCandidateTypes.insert("relay");
    second.localCandidateTypes.insert("host");
    EXPECT_EQ(first, second);
    first.log = {"a", "b"};
    second.log = {"b", "a"};
    EXPECT_NE(first, second);
}
