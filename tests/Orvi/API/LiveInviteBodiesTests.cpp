#include "Orvi/API/Bodies/LiveInviteBodies.h"
#include "tests/Orvi/API/BodyTesting.h"

using namespace orvi::api;
using namespace orvi::api::testing;
using Kind = orvi::json::Error::Kind;

TEST(LiveInviteBodies, RequestsWriteExactBytes) {
    EXPECT_EQ(encode(CreateLiveInviteRequestDTO{.noteId = "n", .offer = "v=0"}),
              R"({"candidates":[],"noteId":"n","offer":"v=0"})");
    EXPECT_EQ(encode(CreateLiveInviteRequestDTO{
                  .noteId = "n", .offer = "o", .candidates = {"null|0|candidate:1"}, .toDeviceId = "d"}),
              R"({"candidates":["null|0|candidate:1"],"noteId":"n","offer":"o","toDeviceId":"d"})");
    EXPECT_EQ(encode(CancelLiveInviteRequestDTO{}), "{}");
    EXPECT_EQ(encode(AcceptLiveInviteRequestDTO{"g", "a", {}}),
              R"({"answer":"a","candidates":[],"negotiationId":"g"})");
    EXPECT_EQ(encode(PostLiveInviteCandidatesRequestDTO{"g", {"0|1|c"}}),
              R"({"candidates":["0|1|c"],"negotiationId":"g"})");
}

TEST(LiveInviteBodies, AnswersReadWithTheirDefaults) {
    EXPECT_EQ(read<LiveInviteDTO>(R"({"inviteId":"i","roomId":"r","negotiationId":"g","expiresAt":3})"),
              (LiveInviteDTO{"i", "r", "g", 3, "", "", ""}));
    const auto bootstrap = read<LiveInviteBootstrapDTO>(
        R"({"inviteId":"i","roomId":"r","conversationId":"c","noteId":"n","negotiationId":"g","fromUserId":"u",)"
        R"("fromDeviceId":"d","offer":"o","expiresAt":4})");
    EXPECT_EQ(bootstrap.fromIdentityPublicKey, "");
    EXPECT_EQ(bootstrap.sessionId, "");
    EXPECT_TRUE(bootstrap.candidates.empty());
    EXPECT_EQ(bootstrap.candidateCount, 0);
    const auto answer = read<LiveInviteAnswerDTO>(
        R"({"inviteId":"i","negotiationId":"g","status":"accepted","answer":null,"nextAfter":2})");
    EXPECT_EQ(answer.answer, std::nullopt);
    EXPECT_EQ(answer.status, "accepted");
    EXPECT_EQ(answer.nextAfter, 2);
    EXPECT_FALSE(read<LiveInviteCancellationDTO>(R"({"inviteId":"i","status":"CANCELLED"})").cancelled);
    EXPECT_EQ(read<LiveInviteAcceptanceDTO>(
                  R"({"inviteId":"i","negotiationId":"g","status":"ACCEPTED","acceptedAt":9})")
                  .acceptedAt,
              9);
    EXPECT_EQ(read<LiveInviteCandidateBatchDTO>(R"({"inviteId":"i","negotiationId":"g"})"),
              (LiveInviteCandidateBatchDTO{"i", "g", 0, 0}));
    EXPECT_EQ(
        read<LiveInviteCandidatesDTO>(
            R"({"inviteId":"i","negotiationId":"g","fromDeviceId":"d","status":"PENDING","candidates":["x"]})"),
        (LiveInviteCandidatesDTO{"i", "g", "d", 0, {"x"}, 0, "PENDING"}));
}

TEST(LiveInviteBodies, AnswersRefuseMissingAndNullMembers) {
    expectRefused<LiveInviteBootstrapDTO>({
        {R"({"inviteId":"i","roomId":"r","conversationId":"c","noteId":"n","negotiationId":"g","fromUserId":"u",)"
         R"("fromDeviceId":"d","expiresAt":4})",
         Kind::missing, "offer"},
    });
    expectRefused<LiveInviteAnswerDTO>({
        {R"({"inviteId":"i","negotiationId":"g","status":"PENDING","candidates":null})", Kind::missing,
         "candidates"},
        {R"({"inviteId":"i","negotiationId":"g","status":"PENDING","candidates":[1]})", Kind::wrongType,
         "candidates[0]"},
    });
    expectRefused<LiveInviteCancellationDTO>({
        {R"({"inviteId":"i","status":"CANCELLED","cancelled":null})", Kind::missing, "cancelled"},
        {R"({"inviteId":"i","status":"CANCELLED","cancelled":0})", Kind::wrongType, "cancelled"},
    });
    expectRefused<LiveInviteCandidatesDTO>({
        {R"({"inviteId":"i","negotiationId":"g","status":"PENDING"})", Kind::missing, "fromDeviceId"},
    });
    expectRefused<LiveInviteDTO>({
        {R"({"inviteId":"i","roomId":"r","negotiationId":"g","expiresAt":3,"toUserId":null})", Kind::missing,
         "toUserId"},
    });
}
