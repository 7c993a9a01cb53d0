#include "Orvi/API/Bodies/GroupBodies.h"
#include "Orvi/API/Bodies/IceServerBodies.h"
#include "Orvi/API/Bodies/LiveInviteBodies.h"
#include "Orvi/API/Bodies/NoteBodies.h"
#include "tests/Support/TestDevServer.h"

#include <gtest/gtest.h>

#include <functional>

namespace orvi::devserver {
namespace {

using testing::TestDevServer;

struct LiveInvites : ::testing::Test {
    TestDevServer server;
    TestDevServer::Device alice = server.enroll("alice");
    TestDevServer::Device bob = server.enroll("bob");
    std::string conversationId = server.befriend(alice, bob);
    std::string noteId =
        server.sendAs(alice, "POST", "api/v1/conversations/" + conversationId + "/notes", "{}")
            .as<api::NoteDTO>(201)
            .noteId;
    std::string invites = "api/v1/conversations/" + conversationId + "/live-invites";

    api::LiveInviteDTO invite(const std::string& candidates = R"(["0|0|first"])") {
        return server
            .sendAs(alice, "POST", invites,
                    R"({"noteId":")" + noteId + R"(","offer":"v=0 offer","candidates":)" + candidates + "}")
            .as<api::LiveInviteDTO>(201);
    }
};

TEST_F(LiveInvites, AnOfferAnswerAndCandidatesPassBetweenTheTwoDevices) {
    const auto made = invite();
    EXPECT_EQ(made.toDeviceId, bob.deviceId);
    EXPECT_FALSE(made.toIdentityPublicKey.empty());
    const auto path = "api/v1/live-invites/" + made.inviteId;
    EXPECT_EQ(server.sendAs(alice, "GET", path + "/bootstrap").status, 404);
    const auto boot = server.sendAs(bob, "GET", path + "/bootstrap").as<api::LiveInviteBootstrapDTO>();
    EXPECT_EQ(boot.offer, "v=0 offer");
    EXPECT_EQ(boot.candidates, std::vector<std::string>{"0|0|first"});
    EXPECT_EQ(boot.fromDeviceId, alice.deviceId);

    EXPECT_EQ(server
                  .sendAs(bob, "POST", path + "/accept",
                          R"({"negotiationId":"other","answer":"a","candidates":[]})")
                  .code(),
              "NEGOTIATION_MISMATCH");
    const auto accepted = server
                              .sendAs(bob, "POST", path + "/accept",
                                      R"({"negotiationId":")" + made.negotiationId +
                                          R"(","answer":"v=0 answer","candidates":["0|0|bob"]})")
                              .as<api::LiveInviteAcceptanceDTO>();
    EXPECT_EQ(accepted.status, "ACCEPTED");
    const auto answered = server.sendAs(alice, "GET", path + "/answer").as<api::LiveInviteAnswerDTO>();
    EXPECT_EQ(answered.answer, "v=0 answer");
    EXPECT_EQ(answered.candidates, std::vector<std::string>{"0|0|bob"});
    EXPECT_EQ(answered.nextAfter, 1);

    const auto batch =
        server
            .sendAs(alice, "POST", path + "/candidates",
                    R"({"negotiationId":")" + made.negotiationId + R"(","candidates":["0|0|second"]})")
            .as<api::LiveInviteCandidateBatchDTO>();
    EXPECT_EQ(batch.stored, 2);
    const auto later =
        server.sendAs(bob, "GET", path + "/candidates?after=1").as<api::LiveInviteCandidatesDTO>();
    EXPECT_EQ(later.candidates, std::vector<std::string>{"0|0|second"});
    EXPECT_EQ(later.nextAfter, 2);
    EXPECT_TRUE(server.sendAs(bob, "POST", path + "/ice").as<api::LiveInviteIceDTO>().iceServers.empty());

    const auto cancelled =
        server.sendAs(alice, "POST", path + "/cancel", "{}").as<api::LiveInviteCancellationDTO>();
    EXPECT_EQ(cancelled.status, "CANCELLED");
    EXPECT_EQ(server.sendAs(bob, "GET", path + "/candidates?after=0").code(), "INVITE_CLOSED");
}

TEST_F(LiveInvites, LimitsCandidatesAndLapsesUnanswered) {
    std::string fifty = "[";
    for (int index = 0; index < 50; ++index) {
        fifty += (index ? "," : "") + std::string(R"("0|0|c)") + std::to_string(index) + "\"";
    }
    fifty += "]";
    EXPECT_EQ(server
                  .sendAs(alice, "POST", invites,
                          R"({"noteId":")" + noteId + R"(","offer":"o","candidates":)" +
                              fifty.substr(0, fifty.size() - 1) + R"(,"0|0|extra"]})")
                  .code(),
              "VALIDATION_ERROR");
    const auto made = invite(fifty);
    const auto path = "api/v1/live-invites/" + made.inviteId;
    const auto full =
        server
            .sendAs(alice, "POST", path + "/candidates",
                    R"({"negotiationId":")" + made.negotiationId + R"(","candidates":["0|0|more"]})")
            .as<api::LiveInviteCandidateBatchDTO>();
    EXPECT_EQ(full.stored, 50);
    EXPECT_EQ(full.limit, 50);
    const auto stranger = server.enroll("stranger");
    EXPECT_EQ(server.sendAs(stranger, "GET", path + "/bootstrap").status, 404);
    EXPECT_EQ(server
                  .sendAs(stranger, "POST", invites,
                          R"({"noteId":")" + noteId + R"(","offer":"o","candidates":[]})")
                  .status,
              404);
    EXPECT_EQ(server.control("PUT", "clock", R"({"offsetMilliseconds":600000})").status, 200);
    const auto lapsed =
        server
            .sendAs(bob, "POST", path + "/accept",
                    R"({"negotiationId":")" + made.negotiationId + R"(","answer":"a","candidates":[]})")
            .as<api::LiveInviteAcceptanceDTO>();
    EXPECT_EQ(lapsed.status, "EXPIRED");
}

// A closed invitation hands neither side anything of the other, whoever closed it and however.
TEST_F(LiveInvites, OnlyAnOpenInvitationOfAMemberHandsOnItsOfferAnswerCandidatesAndIce) {
    const auto group = server.sendAs(alice, "POST", "api/v1/conversations", R"({"name":"Crew"})")
                           .as<api::GroupDTO>(201)
                           .conversationId;
    ASSERT_EQ(server
                  .sendAs(alice, "POST", "api/v1/conversations/" + group + "/members",
                          R"({"userId":")" + bob.userId + R"("})")
                  .status,
              204);
    const auto groupNote = server.sendAs(alice, "POST", "api/v1/conversations/" + group + "/notes", "{}")
                               .as<api::NoteDTO>(201)
                               .noteId;
    struct Case {
        std::string name;
        std::string conversation, note;
        std::function<void(const api::LiveInviteDTO&)> change;
        int status;        // of every call of the invited device
        bool inviterReads; // the inviter is still there to read how it stands
    };
    // The deleted account comes last: the inviter is gone after it.
    for (const auto& [name, conversation, note, change, status, inviterReads] : std::vector<Case>{
             {"accepted", conversationId, noteId, [](const auto&) {}, 200, true},
             {"cancelled", conversationId, noteId,
              [&](const api::LiveInviteDTO& made) {
                  server.sendAs(alice, "POST", "api/v1/live-invites/" + made.inviteId + "/cancel", "{}");
              },
              410, true},
             {"lapsed", conversationId, noteId,
              [&](const auto&) { server.control("PUT", "clock", R"({"offsetMilliseconds":180000})"); }, 410,
              true},
             {"invitee removed from the group", group, groupNote,
              [&](const auto&) {
                  server.sendAs(alice, "DELETE", "api/v1/conversations/" + group + "/members/" + bob.userId);
              },
              404, true},
             {"inviter's account deleted", conversationId, noteId,
              [&](const auto&) { server.sendAs(alice, "DELETE", "api/v1/me"); }, 410, false},
         }) {
        server.control("PUT", "clock", R"({"offsetMilliseconds":0})");
        const auto made = server
                              .sendAs(alice, "POST", "api/v1/conversations/" + conversation + "/live-invites",
                                      R"({"noteId":")" + note + R"(","offer":"v=0 offer","candidates":[],)" +
                                          R"("toDeviceId":")" + bob.deviceId + R"("})")
                              .as<api::LiveInviteDTO>(201);
        const auto path = "api/v1/live-invites/" + made.inviteId;
        const auto negotiation = R"({"negotiationId":")" + made.negotiationId + "\",";
        ASSERT_EQ(
            server.sendAs(alice, "POST", path + "/candidates", negotiation + R"("candidates":["0|0|alice"]})")
                .status,
            200)
            << name;
        ASSERT_EQ(server
                      .sendAs(bob, "POST", path + "/accept",
                              negotiation + R"("answer":"v=0 answer","candidates":["0|0|bob"]})")
                      .status,
                  200)
            << name;
        change(made);
        EXPECT_EQ(server.sendAs(bob, "GET", path + "/bootstrap").status, status) << name;
        EXPECT_EQ(server.sendAs(bob, "POST", path + "/ice").status, status) << name;
        EXPECT_EQ(server.sendAs(bob, "GET", path + "/candidates?after=0").status, status) << name;
        EXPECT_EQ(
            server.sendAs(bob, "POST", path + "/candidates", negotiation + R"("candidates":["0|0|late"]})")
                .status,
            status)
            << name;
        if (!inviterReads) {
            continue;
        }
        // The inviter, still a member, reads how it stands, and the answer only while it is open.
        const auto answered = server.sendAs(alice, "GET", path + "/answer").as<api::LiveInviteAnswerDTO>();
        const bool open = status == 200;
        const std::vector<std::string> bobs = {"0|0|bob", "0|0|late"};
        EXPECT_EQ(answered.answer, open ? std::optional<std::string>("v=0 answer") : std::nullopt) << name;
        EXPECT_EQ(answered.candidates, open ? bobs : std::vector<std::string>{}) << name;
    }
}

} // namespace
} // namespace orvi::devserver
