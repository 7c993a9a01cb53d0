#include "Orvi/API/Bodies/GroupBodies.h"
#include "Orvi/API/Bodies/LiveSessionBodies.h"
#include "Orvi/API/Bodies/RelationshipBodies.h"
#include "OrviDevServer/Rooms/LiveRooms.h"
#include "tests/Support/TestDevServer.h"
#include "tests/Support/TestRoomSocket.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace orvi::devserver {
namespace {

using testing::TestDevServer;
using testing::TestRoomSocket;

// Alice and Bob drawing live in a conversation, each in the session's room, before Bob's place in the
// conversation ends one way or another.
struct Departures : ::testing::Test {
    TestDevServer server;
    TestDevServer::Device alice = server.enroll("alice");
    TestDevServer::Device bob = server.enroll("bob");
    TestDevServer::Device carol = server.enroll("carol");
    std::string direct = server.befriend(alice, bob);
    std::string withCarol = server.befriend(alice, carol);
    std::string conversationId;
    api::LiveSessionDTO session;

    void draw(const std::string& conversation) {
        conversationId = conversation;
        session =
            server.sendAs(alice, "POST", "api/v1/conversations/" + conversationId + "/live-sessions", "{}")
                .as<api::LiveSessionDTO>(201);
        ASSERT_EQ(server.sendAs(bob, "POST", sessionPath() + "/members").status, 200);
    }
    std::string group() {
        const auto made =
            server.sendAs(alice, "POST", "api/v1/conversations", R"({"name":"Crew"})").as<api::GroupDTO>(201);
        for (const auto* member : {&bob, &carol}) {
            EXPECT_EQ(server
                          .sendAs(alice, "POST", "api/v1/conversations/" + made.conversationId + "/members",
                                  R"({"userId":")" + member->userId + R"("})")
                          .status,
                      204);
        }
        return made.conversationId;
    }
    std::string sessionPath() const { return "api/v1/live-sessions/" + session.sessionId; }
    std::unique_ptr<TestRoomSocket> enter(const TestDevServer::Device& device) {
        return server.enterRoom(device, session.sessionId);
    }
    TestDevServer::Answer signal(const TestDevServer::Device& from, const TestDevServer::Device& to) {
        return server.sendAs(from, "POST", sessionPath() + "/signals",
                             R"({"toDeviceId":")" + to.deviceId +
                                 R"(","messageType":"OFFER","payload":"p"})");
    }
    std::string relationshipWith(const TestDevServer::Device& who, const TestDevServer::Device& peer) {
        for (const auto& each :
             server.sendAs(who, "GET", "api/v1/relationships").as<api::RelationshipListDTO>().relationships) {
            if (each.peer.userId == peer.userId) {
                return each.relationshipId;
            }
        }
        ADD_FAILURE() << "no relationship";
        return "";
    }
};

TEST_F(Departures, APersonWhoseConversationEndsLeavesItsLiveSessionsAndRooms) {
    struct Case {
        const char* how;
        bool inGroup;
        std::function<TestDevServer::Answer(Departures&)> leave;
        int bobAsksAfter; // the status of Bob's own look at the session afterwards
    };
    const std::vector<Case> cases = {
        {"removed from the group", true,
         [](Departures& t) {
             return t.server.sendAs(t.alice, "DELETE",
                                    "api/v1/conversations/" + t.conversationId + "/members/" + t.bob.userId);
         },
         404},
        {"leaving the group", true,
         [](Departures& t) {
             return t.server.sendAs(t.bob, "DELETE",
                                    "api/v1/conversations/" + t.conversationId + "/members/me");
         },
         404},
        {"no longer friends", false,
         [](Departures& t) {
             return t.server.sendAs(t.alice, "DELETE",
                                    "api/v1/relationships/" + t.relationshipWith(t.alice, t.bob));
         },
         404},
        // Last: Bob is gone after it.
        {"deleting the account", true,
         [](Departures& t) { return t.server.sendAs(t.bob, "DELETE", "api/v1/me"); }, 403},
    };
    for (const auto& [how, inGroup, leave, bobAsksAfter] : cases) {
        SCOPED_TRACE(how);
        draw(inGroup ? group() : direct);
        auto alicesRoom = enter(alice);
        auto bobsRoom = enter(bob);
        ASSERT_EQ(alicesRoom->frame(2).event, "joined");
        const auto answer = leave(*this);
        ASSERT_LT(answer.status, 300) << answer.body;

        EXPECT_EQ(bobsRoom->closed(), LiveRooms::removedCode);
        EXPECT_EQ(signal(alice, bob).status, 404);
        EXPECT_EQ(server.sendAs(bob, "GET", sessionPath()).status, bobAsksAfter);
        if (!inGroup) {
            // A direct conversation closes for both, and so does its session.
            EXPECT_EQ(alicesRoom->closed(), LiveRooms::removedCode);
            EXPECT_EQ(server.sendAs(alice, "GET", sessionPath()).status, 404);
            direct = server.befriend(alice, bob);
            continue;
        }
        const auto left = alicesRoom->frame(3);
        EXPECT_EQ(left.event, "left");
        EXPECT_EQ(left.deviceId, bob.deviceId);
        const auto members = server.sendAs(alice, "GET", sessionPath()).as<api::LiveSessionDTO>().members;
        ASSERT_EQ(members.size(), 1u);
        EXPECT_EQ(members[0].deviceId, alice.deviceId);
        // Whoever comes later is not heard by the one who left.
        ASSERT_EQ(server.sendAs(carol, "POST", sessionPath() + "/members").status, 200);
        auto carolsRoom = enter(carol);
        EXPECT_EQ(alicesRoom->frame(4).event, "joined");
    }
}

} // namespace
} // namespace orvi::devserver
