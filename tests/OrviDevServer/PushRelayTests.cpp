#include "Orvi/API/Bodies/InvitationBodies.h"
#include "Orvi/API/Bodies/LiveInviteBodies.h"
#include "Orvi/API/Bodies/NoteBodies.h"
#include "tests/Support/TestDevServer.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QWebSocket>

namespace orvi::devserver {
namespace {

using testing::TestDevServer;

// One device's channel to the relay, and the frames it has been handed.
struct Listener {
    QWebSocket socket;
    std::vector<QJsonObject> frames;
    bool refused = false;

    // Opened as `device` when given, as the app's channel is.
    Listener(TestDevServer& server, const TestDevServer::Device* device, const std::string& token) {
        QObject::connect(&socket, &QWebSocket::textMessageReceived, [this](const QString& text) {
            frames.push_back(QJsonDocument::fromJson(text.toUtf8()).object());
        });
        QObject::connect(&socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error),
                         [this] { refused = true; });
        QUrl url(QString::fromStdString(server.server().apiBase()) + "api/v1/push/channel");
        url.setScheme("ws");
        QNetworkRequest request(url);
        request.setRawHeader("X-Orvi-Push-Token", QByteArray::fromStdString(token));
        if (device) {
            request.setRawHeader("Authorization", QByteArray::fromStdString("Bearer " + device->token));
            request.setRawHeader("X-Device-Id", QByteArray::fromStdString(device->deviceId));
        }
        socket.open(request);
        (void)QTest::qWaitFor([&] { return refused || socket.state() == QAbstractSocket::ConnectedState; },
                              5000);
    }
    bool connected() const { return socket.state() == QAbstractSocket::ConnectedState; }
    void acknowledge(const QJsonObject& frame) {
        socket.sendTextMessage(QJsonDocument(QJsonObject{{"ack", frame.value("id")}}).toJson());
    }
    QJsonObject userInfo(std::size_t index) const { return frames.at(index).value("userInfo").toObject(); }
};

struct PushRelayTest : ::testing::Test {
    TestDevServer server;
    TestDevServer::Device alice = server.enroll("alice", "Alice");
    TestDevServer::Device bob = server.enroll("bob", "Bob");
    std::string conversationId = server.befriend(alice, bob);

    void registerToken(const TestDevServer::Device& device, const std::string& token) {
        ASSERT_EQ(server
                      .sendAs(device, "PUT", "api/v1/devices/me/fcm-token",
                              R"({"fcmToken":")" + token + R"(","pushPlatform":"APPLE"})")
                      .status,
                  204);
    }
    void inject(const std::string& to, int number, int expectedStatus = 200) {
        const auto answer = server.control(
            "POST", "push", R"({"to":")" + to + R"(","userInfo":{"n":)" + std::to_string(number) + "}}");
        EXPECT_EQ(answer.status, expectedStatus) << answer.body;
    }
    std::string newNote() {
        return api::decode<api::NoteDTO>(
                   server.sendAs(alice, "POST", "api/v1/conversations/" + conversationId + "/notes", "{}")
                       .body)
            .value_or(api::NoteDTO{})
            .noteId;
    }
    void comment(const TestDevServer::Device& from, const std::string& noteId, const std::string& id) {
        const auto answer = server.sendAs(
            from, "POST", "api/v1/conversations/" + conversationId + "/notes/" + noteId + "/comments",
            R"({"comments":[{"commentId":")" + id + R"(","body":"hi","clientCreatedAt":1}]})");
        ASSERT_EQ(answer.status, 200) << answer.body;
    }
};

TEST_F(PushRelayTest, OnlyARegisteredTokenOpensAChannelAndAClearedOneClosesIt) {
    Listener unknown(server, &alice, "dev-unknown");
    EXPECT_FALSE(unknown.connected());
    registerToken(alice, "dev-alice");
    Listener channel(server, &alice, "dev-alice");
    ASSERT_TRUE(channel.connected());
    ASSERT_EQ(server.sendAs(alice, "PUT", "api/v1/devices/me/fcm-token", R"({"fcmToken":null})").status, 204);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !channel.connected(); }, 5000));
}

TEST_F(PushRelayTest, AnotherDevicesTokenIsNotTakenUntilItIsReleased) {
    registerToken(alice, "dev-alice");
    Listener alices(server, &alice, "dev-alice");
    ASSERT_TRUE(alices.connected());
    const auto takeOver = [&](const TestDevServer::Device& who) {
        return server.sendAs(who, "PUT", "api/v1/devices/me/fcm-token",
                             R"({"fcmToken":"dev-alice","pushPlatform":"APPLE"})");
    };
    EXPECT_EQ(takeOver(bob).code(), "PUSH_TOKEN_CONFLICT");
    const auto aliceAgain = server.enroll("alice");
    EXPECT_EQ(takeOver(aliceAgain).code(), "PUSH_TOKEN_CONFLICT") << "the account's other device";
    const auto enrolling = server.send("POST", "api/v1/accounts/firebase/devices",
                                       R"({"installationId":"0f8fad5b-d9cb-469f-a165-70867728950e",)"
                                       R"("identityPublicKey":")" +
                                           TestDevServer::identityPublicKey() +
                                           R"(","maxRevisionFormatVersion":8,"fcmToken":"dev-alice"})",
                                       {{"Authorization", "Bearer " + bob.token}});
    EXPECT_EQ(enrolling.code(), "PUSH_TOKEN_CONFLICT");
    EXPECT_TRUE(alices.connected()) << "the owner's channel stays";
    inject("dev-alice", 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return alices.frames.size() == 1; }, 5000));

    ASSERT_EQ(server.sendAs(alice, "PUT", "api/v1/devices/me/fcm-token", R"({"fcmToken":null})").status, 204);
    EXPECT_EQ(takeOver(bob).status, 204) << "a released token is free";
}

TEST_F(PushRelayTest, AFriendWhoRemovesTheRelationshipTellsTheOtherWhichConversationClosed) {
    registerToken(bob, "dev-bob");
    Listener bobs(server, &bob, "dev-bob");
    const auto relationships = QJsonDocument::fromJson(
        QByteArray::fromStdString(server.sendAs(alice, "GET", "api/v1/relationships").body));
    const auto relationshipId =
        relationships.object().value("relationships").toArray().at(0).toObject().value("relationshipId");
    ASSERT_EQ(
        server.sendAs(alice, "DELETE", "api/v1/relationships/" + relationshipId.toString().toStdString())
            .status,
        200);
    ASSERT_TRUE(QTest::qWaitFor([&] { return bobs.frames.size() == 1; }, 5000));
    EXPECT_EQ(bobs.userInfo(0).value("eventType").toString(), "RELATIONSHIP_REMOVED");
    EXPECT_EQ(bobs.userInfo(0).value("peerUserId").toString().toStdString(), alice.userId);
    EXPECT_EQ(bobs.userInfo(0).value("removedConversationId").toString().toStdString(), conversationId);
}

TEST_F(PushRelayTest, AnAcceptedInvitationTellsTheInviterWhoAndWhichConversation) {
    registerToken(alice, "dev-alice");
    Listener alices(server, &alice, "dev-alice");
    const auto carol = server.enroll("carol", "Carol");
    const auto made = server.sendAs(alice, "POST", "api/v1/invitations", R"({"relationshipType":"FRIEND"})")
                          .as<api::CreateInvitationResponseDTO>(201);
    const auto accepted =
        server.sendAs(carol, "POST", "api/v1/invitations/accept", R"({"token":")" + made.token + R"("})")
            .as<api::AcceptInvitationResponseDTO>();
    ASSERT_TRUE(accepted.conversationId);
    ASSERT_TRUE(QTest::qWaitFor([&] { return alices.frames.size() == 1; }, 5000));
    const QJsonObject told = alices.userInfo(0);
    EXPECT_EQ(told.value("eventType").toString(), "INVITATION_ACCEPTED");
    EXPECT_EQ(told.value("peerUserId").toString().toStdString(), carol.userId);
    EXPECT_EQ(told.value("conversationId").toString().toStdString(), *accepted.conversationId);
    EXPECT_EQ(told.value("aps").toObject().value("alert").toObject().value("title").toString(), "Carol");

    // Accepting again, or as a friend already, makes no new friendship and tells nobody.
    const auto accept = [&](const TestDevServer::Device& who) {
        ASSERT_EQ(
            server.sendAs(who, "POST", "api/v1/invitations/accept", R"({"token":")" + made.token + R"("})")
                .status,
            200);
    };
    accept(carol);
    accept(bob);
    const auto dave = server.enroll("dave", "Dave");
    accept(dave);
    ASSERT_TRUE(QTest::qWaitFor([&] { return alices.frames.size() >= 2; }, 5000));
    EXPECT_EQ(alices.userInfo(1).value("peerUserId").toString().toStdString(), dave.userId);
}

TEST_F(PushRelayTest, UnacknowledgedFramesComeAgainInOrderOnReconnectTheNewestSixtyFourKept) {
    registerToken(alice, "dev-alice");
    inject("dev-unregistered", 0, 404);
    {
        Listener first(server, &alice, "dev-alice");
        inject(alice.userId, 1);
        inject("dev-alice", 2);
        ASSERT_TRUE(QTest::qWaitFor([&] { return first.frames.size() == 2; }, 5000));
        first.acknowledge(first.frames[0]);
        QTest::qWait(50);
    }
    for (int number = 3; number <= 66; ++number) {
        inject("dev-alice", number);
    }
    Listener again(server, &alice, "dev-alice");
    ASSERT_TRUE(QTest::qWaitFor([&] { return again.frames.size() == 64; }, 5000));
    EXPECT_EQ(again.userInfo(0).value("n").toInt(), 3) << "the oldest unacknowledged one fell out";
    EXPECT_EQ(again.userInfo(63).value("n").toInt(), 66);
}

TEST_F(PushRelayTest, ACommentReachesTheOtherMembersWithAnAlertUnlessTheyMutedTheConversation) {
    registerToken(alice, "dev-alice");
    registerToken(bob, "dev-bob");
    Listener alices(server, &alice, "dev-alice");
    Listener bobs(server, &bob, "dev-bob");
    const std::string noteId = newNote();
    comment(alice, noteId, "c1");
    ASSERT_TRUE(QTest::qWaitFor([&] { return bobs.frames.size() == 1; }, 5000));
    const QJsonObject pushed = bobs.userInfo(0);
    EXPECT_EQ(pushed.value("eventType").toString(), "COMMENT_CREATED");
    EXPECT_EQ(pushed.value("noteId").toString().toStdString(), noteId);
    EXPECT_EQ(pushed.value("commentId").toString(), "c1");
    const QJsonObject aps = pushed.value("aps").toObject();
    EXPECT_EQ(aps.value("content-available").toInt(), 1);
    EXPECT_EQ(aps.value("alert").toObject().value("title").toString(), "Alice");

    ASSERT_EQ(server
                  .sendAs(bob, "PUT", "api/v1/devices/me/muted-conversations",
                          R"({"conversationIds":[")" + conversationId + R"("]})")
                  .status,
              204);
    comment(alice, noteId, "c2");
    ASSERT_TRUE(QTest::qWaitFor([&] { return bobs.frames.size() == 2; }, 5000));
    EXPECT_FALSE(bobs.userInfo(1).value("aps").toObject().contains("alert"));
    EXPECT_EQ(bobs.userInfo(1).value("aps").toObject().value("content-available").toInt(), 1);
    EXPECT_TRUE(alices.frames.empty()) << "the author hears nothing of their own comment";
}

TEST_F(PushRelayTest, AChangeOfAGroupsMembersReachesTheOtherMembersSilently) {
    const auto cleo = server.enroll("cleo", "Cleo");
    server.befriend(alice, cleo);
    registerToken(alice, "dev-alice");
    registerToken(bob, "dev-bob");
    registerToken(cleo, "dev-cleo");
    Listener alices(server, &alice, "dev-alice");
    Listener bobs(server, &bob, "dev-bob");
    Listener cleos(server, &cleo, "dev-cleo");
    const auto created = server.sendAs(alice, "POST", "api/v1/conversations", R"({"name":"Crew"})");
    ASSERT_EQ(created.status, 201) << created.body;
    const auto group = QJsonDocument::fromJson(QByteArray::fromStdString(created.body))
                           .object()
                           .value("conversationId")
                           .toString()
                           .toStdString();
    const auto add = [&](const TestDevServer::Device& who) {
        ASSERT_EQ(server
                      .sendAs(alice, "POST", "api/v1/conversations/" + group + "/members",
                              R"({"userId":")" + who.userId + R"("})")
                      .status,
                  204);
    };
    const auto groupChange = [&](const Listener& listener, std::size_t index) {
        const QJsonObject pushed = listener.userInfo(index);
        return pushed.value("eventType").toString() == "GROUP_CHANGED" &&
               pushed.value("conversationId").toString().toStdString() == group &&
               !pushed.value("aps").toObject().contains("alert");
    };
    // The one added hears of the group at once, and so do those already in it.
    add(bob);
    ASSERT_TRUE(QTest::qWaitFor([&] { return bobs.frames.size() == 1; }, 5000));
    EXPECT_TRUE(groupChange(bobs, 0));
    add(cleo);
    ASSERT_TRUE(QTest::qWaitFor([&] { return cleos.frames.size() == 1 && bobs.frames.size() == 2; }, 5000));
    EXPECT_TRUE(groupChange(cleos, 0) && groupChange(bobs, 1));
    // One who leaves: the others hear of it.
    ASSERT_EQ(server.sendAs(cleo, "DELETE", "api/v1/conversations/" + group + "/members/me").status, 204);
    ASSERT_TRUE(QTest::qWaitFor([&] { return bobs.frames.size() == 3 && alices.frames.size() == 1; }, 5000));
    EXPECT_TRUE(groupChange(bobs, 2) && groupChange(alices, 0));
    EXPECT_EQ(cleos.frames.size(), 1u) << "who left hears nothing of their own leaving";
}

// The others' open conversations show a live note's Join, and drop it, from these.
TEST_F(PushRelayTest, ALiveNotesStartAndTheReleaseOfItsHoldReachTheOtherMembersSilently) {
    registerToken(alice, "dev-alice");
    registerToken(bob, "dev-bob");
    Listener alices(server, &alice, "dev-alice");
    Listener bobs(server, &bob, "dev-bob");
    const auto created =
        server.sendAs(alice, "POST", "api/v1/conversations/" + conversationId + "/notes", R"({"live":true})");
    ASSERT_EQ(created.status, 201) << created.body;
    const std::string noteId = api::decode<api::NoteDTO>(created.body).value_or(api::NoteDTO{}).noteId;
    const auto liveNote = [&](std::size_t index, const QString& eventType) {
        const QJsonObject pushed = bobs.userInfo(index);
        return pushed.value("eventType").toString() == eventType &&
               pushed.value("conversationId").toString().toStdString() == conversationId &&
               pushed.value("noteId").toString().toStdString() == noteId &&
               !pushed.value("aps").toObject().contains("alert");
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return bobs.frames.size() == 1; }, 5000));
    EXPECT_TRUE(liveNote(0, "LIVE_NOTE_STARTED"));
    ASSERT_EQ(server.sendAs(alice, "DELETE", "api/v1/notes/" + noteId + "/hold?posting=1").status, 204);
    ASSERT_TRUE(QTest::qWaitFor([&] { return bobs.frames.size() == 2; }, 5000));
    EXPECT_TRUE(liveNote(1, "LIVE_NOTE_ENDED"));
    // A note released again, or one never live, is news to nobody.
    ASSERT_EQ(server.sendAs(alice, "DELETE", "api/v1/notes/" + noteId + "/hold?posting=1").status, 204);
    newNote();
    inject("dev-bob", 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return bobs.frames.size() == 3; }, 5000));
    EXPECT_EQ(bobs.userInfo(2).value("n").toInt(), 1);
    EXPECT_TRUE(alices.frames.empty()) << "the drawer hears nothing of their own note";
}

TEST_F(PushRelayTest, ALiveInvitationReachesTheInvitedDeviceAndItsAnswerAndCancelTheirOwnSides) {
    registerToken(alice, "dev-alice");
    registerToken(bob, "dev-bob");
    Listener alices(server, &alice, "dev-alice");
    Listener bobs(server, &bob, "dev-bob");
    const std::string noteId = newNote();
    const auto invite = [&] {
        return server
            .sendAs(alice, "POST", "api/v1/conversations/" + conversationId + "/live-invites",
                    R"({"noteId":")" + noteId + R"(","offer":"v=0","candidates":[]})")
            .as<api::LiveInviteDTO>(201);
    };

    const api::LiveInviteDTO accepted = invite();
    ASSERT_TRUE(QTest::qWaitFor([&] { return bobs.frames.size() == 1; }, 5000));
    const QJsonObject pushed = bobs.userInfo(0);
    EXPECT_EQ(pushed.value("eventType").toString(), "LIVE_INVITE");
    EXPECT_EQ(pushed.value("inviteId").toString().toStdString(), accepted.inviteId);
    EXPECT_EQ(pushed.value("noteId").toString().toStdString(), noteId);
    EXPECT_EQ(pushed.value("roomId").toString().toStdString(), accepted.roomId);
    EXPECT_EQ(pushed.value("senderUserId").toString().toStdString(), alice.userId);
    EXPECT_EQ(pushed.value("senderDisplayName").toString(), "Alice");
    EXPECT_EQ(pushed.value("expiresAt").toString().toStdString(), std::to_string(accepted.expiresAt));
    EXPECT_EQ(pushed.value("aps").toObject().value("alert").toObject().value("title").toString(), "Alice");

    ASSERT_EQ(
        server
            .sendAs(bob, "POST", "api/v1/live-invites/" + accepted.inviteId + "/accept",
                    R"({"negotiationId":")" + accepted.negotiationId + R"(","answer":"v=0","candidates":[]})")
            .status,
        200);
    ASSERT_TRUE(QTest::qWaitFor([&] { return alices.frames.size() == 1; }, 5000));
    EXPECT_EQ(alices.userInfo(0).value("eventType").toString(), "LIVE_ANSWER_AVAILABLE");
    EXPECT_EQ(alices.userInfo(0).value("inviteId").toString().toStdString(), accepted.inviteId);
    EXPECT_FALSE(alices.userInfo(0).value("aps").toObject().contains("alert"));

    const api::LiveInviteDTO cancelled = invite();
    ASSERT_TRUE(QTest::qWaitFor([&] { return bobs.frames.size() == 2; }, 5000));
    ASSERT_EQ(
        server.sendAs(alice, "POST", "api/v1/live-invites/" + cancelled.inviteId + "/cancel", "{}").status,
        200);
    ASSERT_TRUE(QTest::qWaitFor([&] { return bobs.frames.size() == 3; }, 5000));
    EXPECT_EQ(bobs.userInfo(2).value("eventType").toString(), "LIVE_INVITE_CANCEL");
    EXPECT_EQ(bobs.userInfo(2).value("inviteId").toString().toStdString(), cancelled.inviteId);
    EXPECT_EQ(alices.frames.size(), 1u);
}

TEST_F(PushRelayTest, AChannelIsItsDevicesOwnAndAReleasedTokenTakesNothingAlong) {
    registerToken(alice, "dev-alice");
    // The token alone, or another account holding it, opens nothing.
    Listener anonymous(server, nullptr, "dev-alice");
    Listener bobs(server, &bob, "dev-alice");
    EXPECT_FALSE(anonymous.connected());
    EXPECT_FALSE(bobs.connected());
    {
        Listener alices(server, &alice, "dev-alice");
        ASSERT_TRUE(alices.connected());
        inject("dev-alice", 1);
        ASSERT_TRUE(QTest::qWaitFor([&] { return alices.frames.size() == 1; }, 5000));
    }
    // Unacknowledged and queued, then the token is released and someone else registers it.
    inject("dev-alice", 2);
    ASSERT_EQ(server.sendAs(alice, "PUT", "api/v1/devices/me/fcm-token", R"({"fcmToken":null})").status, 204);
    registerToken(bob, "dev-alice");
    Listener taken(server, &bob, "dev-alice");
    ASSERT_TRUE(taken.connected());
    inject("dev-alice", 3);
    // Frames come in order: one left over from before would have come first.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !taken.frames.empty(); }, 5000));
    EXPECT_EQ(taken.userInfo(0).value("n").toInt(), 3);
}

} // namespace
} // namespace orvi::devserver
