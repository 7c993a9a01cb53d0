#include "tests/Orvi/Live/LiveDiagnosticTesting.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gmock/gmock.h>

using namespace orvi;

namespace {

std::map<QString, QString> byKey(const LiveDiagnostics& diagnostics) {
    std::map<QString, QString> values;
    for (const auto& row : LiveDiagnosticModel::rows(diagnostics)) {
        values[row.key] = row.value;
    }
    return values;
}

TEST(LiveDiagnosticRows, EachRowReadsItsPartOfTheSnapshot) {
    const auto idle = byKey(LiveDiagnostics{});
    EXPECT_EQ(idle.size(), 13u);
    const std::map<QString, QString> expected = {
        {"state", "IDLE"},       {"session", "\u2014"}, {"peer", "\u2014"},        {"relay", "false"},
        {"local", ""},           {"remote", ""},        {"path", "\u2014"},        {"authenticated", "false"},
        {"rejection", "\u2014"}, {"failure", "\u2014"}, {"unreachable", "\u2014"}, {"setup", "\u2014"},
        {"frames", "0 / 0"},
    };
    EXPECT_EQ(idle, expected);

    LiveDiagnostics busy;
    busy.state = ConnectionState::authenticating;
    busy.sessionId = "session-1";
    busy.provenPeers = {{"user-b", "0123456789abcdef"}};
    busy.relayOnly = true;
    busy.localCandidateTypes = {"srflx", "host", "relay"};
    busy.selectedPath = "host -> host";
    busy.rejection = PeerRejection::invalidSignature;
    busy.failure = LiveFailure::connectionLost;
    busy.unreachableServers = {"turn:a", "turn:b"};
    busy.framesSent = 3;
    busy.framesReceived = 4;
    busy.startedAtMillis = 1000;
    const auto started = byKey(busy);
    EXPECT_EQ(started.at("setup"), "\u2014");
    busy.connectedAtMillis = 1450;
    const auto rows = byKey(busy);
    EXPECT_EQ(rows.at("state"), "AUTHENTICATING");
    EXPECT_EQ(rows.at("peer"), "01234567");
    EXPECT_EQ(rows.at("local"), "host, relay, srflx");
    EXPECT_EQ(rows.at("rejection"), "invalidSignature");
    EXPECT_EQ(rows.at("failure"), "connectionLost");
    EXPECT_EQ(rows.at("unreachable"), "2");
    EXPECT_EQ(rows.at("setup"), "450 ms");
    EXPECT_EQ(rows.at("frames"), "3 / 4");
    EXPECT_EQ(LiveDiagnosticModel::failureText(LiveFailure::connectionLost),
              "The connection dropped. Reconnect to keep drawing together.");
}

TEST(LiveDiagnosticRows, AConversationWithoutANameListsItsMembers) {
    Conversation named{.conversationId = "c", .members = {}, .name = "Family"};
    Conversation unnamed{.conversationId = "d"};
    unnamed.members = {ConversationMember{.displayName = "Ana"}, ConversationMember{.displayName = "Ben"}};
    EXPECT_EQ(LiveDiagnosticModel::conversationLabel(named), "Family");
    EXPECT_EQ(LiveDiagnosticModel::conversationLabel(unnamed), "Ana, Ben");
}

using Diagnostic = orvi::testing::LiveDiagnosticTest;

TEST_F(Diagnostic, WithoutAConversationNothingStartsAndAnAnswerNeedsASession) {
    model->start(false);
    settle();
    EXPECT_EQ(engine->currentDiagnostics().state, ConnectionState::idle);
    model->select("conversation-1");
    model->setJoinSessionId("   \n");
    model->start(true);
    settle();
    EXPECT_EQ(engine->currentDiagnostics().state, ConnectionState::idle);
    model->setRelayOnly(true);
    model->start(false);
    settle();
    EXPECT_TRUE(engine->currentDiagnostics().relayOnly);
    EXPECT_NE(engine->currentDiagnostics().state, ConnectionState::idle);
    model->stop();
    settle();
    EXPECT_EQ(engine->currentDiagnostics().state, ConnectionState::idle);
}

TEST_F(Diagnostic, TheScreenShowsTheSnapshotsAndPressesEveryControl) {
    int backs = 0;
    LiveDiagnosticScreen& screen = show([&] { ++backs; });
    settle();
    EXPECT_EQ(screen.objectName(), "route.live-diagnostic");
    EXPECT_TRUE(screen.findChild<QLabel*>("live-diagnostic.no-conversations")->isVisibleTo(&screen));
    EXPECT_EQ(screen.findChild<QLabel*>("live-diagnostic.state")->text(), "IDLE");
    EXPECT_FALSE(screen.findChild<QPushButton*>("live-diagnostic.send")->isEnabled());
    EXPECT_FALSE(screen.findChild<QLabel*>("live-diagnostic.failure-text")->isVisibleTo(&screen));
    for (const char* name :
         {"live-diagnostic.relay-only", "live-diagnostic.avoid-relay", "live-diagnostic.forge"}) {
        screen.findChild<QCheckBox*>(name)->click();
    }
    EXPECT_TRUE(model->relayOnly() && model->avoidRelay() && model->forgeSignatures());
    QTest::keyClicks(screen.findChild<QLineEdit*>("live-diagnostic.session-field"), "s-1");
    EXPECT_EQ(model->joinSessionId(), "s-1");
    model->select("conversation-1");
    QTest::mouseClick(screen.findChild<QPushButton*>("live-diagnostic.offer"), Qt::LeftButton);
    settle();
    EXPECT_EQ(screen.findChild<QLabel*>("live-diagnostic.relay")->text(), "true");
    QTest::mouseClick(screen.findChild<QPushButton*>("live-diagnostic.stop"), Qt::LeftButton);
    settle();
    EXPECT_EQ(screen.findChild<QLabel*>("live-diagnostic.state")->text(), "IDLE");
    QTest::mouseClick(screen.findChild<QPushButton*>("live-diagnostic.answer"), Qt::LeftButton);
    QTest::mouseClick(screen.findChild<QWidget*>("live-diagnostic.back"), Qt::LeftButton);
    EXPECT_EQ(backs, 1);
    settle();
    EXPECT_FALSE(screen.findChildren<QLabel*>(QRegularExpression("^live-diagnostic\\.log\\.")).isEmpty());
}

} // namespace
