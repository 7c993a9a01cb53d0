#include "Orvi/API/Bodies/ConversationBodies.h"
#include "tests/Orvi/API/BodyTesting.h"

using namespace orvi::api;
using namespace orvi::api::testing;
using Kind = orvi::json::Error::Kind;

namespace {

const std::string conversation = R"("conversationId":"c","type":"group","createdAt":1,"updatedAt":2)";

std::string listOf(const std::string& members) {
    return R"({"conversations":[{)" + conversation + members + "}]}";
}

} // namespace

TEST(ConversationBodies, ConversationsReadWithTheirDefaults) {
    const auto plain = read<ConversationListDTO>(listOf("")).conversations.at(0);
    EXPECT_EQ(plain,
              (ConversationDTO{.conversationId = "c", .type = "group", .createdAt = 1, .updatedAt = 2}));
    EXPECT_EQ(plain.membershipVersion, 1);
    EXPECT_EQ(encode(plain), R"({"conversationId":"c","createdAt":1,"liveNotes":[],"members":[],)"
                             R"("membershipVersion":1,"type":"group","updatedAt":2})");
    EXPECT_EQ(read<ConversationListDTO>(
                  listOf(R"(,"name":null,"ownerUserId":null,"latestNote":null,"streak":null)")),
              read<ConversationListDTO>(listOf("")));
    const std::string everything =
        R"(,"members":[{"userId":"u","displayName":"A"},{"userId":"v","displayName":"B","role":"owner"}],)"
        R"("name":"G","ownerUserId":"v","membershipVersion":4,)"
        R"("latestNote":{"noteId":"n","revisionId":"r","updatedAt":3,"comments":null},)"
        R"("liveNotes":[{"noteId":"n","startedByUserId":"u","startedAt":5}],)"
        R"("streak":{"state":"ACTIVE","days":3,"endsAt":9})";
    const auto full = read<ConversationListDTO>(listOf(everything)).conversations.at(0);
    EXPECT_EQ(full.members, (std::vector<ConversationMemberDTO>{{"u", "A", "MEMBER"}, {"v", "B", "owner"}}));
    EXPECT_EQ(full.latestNote, (LatestNoteDTO{"n", "r", 3, std::nullopt}));
    EXPECT_EQ(full.liveNotes, (std::vector<LiveNoteSummaryDTO>{{"n", "u", 5}}));
    EXPECT_EQ(full.streak, (StreakDTO{"ACTIVE", 3, 9, std::nullopt, std::nullopt}));
    auto reordered = full;
    std::swap(reordered.members[0], reordered.members[1]);
    EXPECT_NE(reordered, full);
}

TEST(ConversationBodies, ConversationsRefuseNullDefaultsAndBadNesting) {
    expectRefused<ConversationListDTO>({
        {"{}", Kind::missing, "conversations"},
        {listOf(R"(,"members":null)"), Kind::missing, "conversations[0].members"},
        {listOf(R"(,"liveNotes":null)"), Kind::missing, "conversations[0].liveNotes"},
        {listOf(R"(,"membershipVersion":null)"), Kind::missing, "conversations[0].membershipVersion"},
        {listOf(R"(,"members":[{"userId":"u","displayName":"A","role":null}])"), Kind::missing,
         "conversations[0].members[0].role"},
        {listOf(R"(,"streak":{"state":"LAPSED"})"), Kind::missing, "conversations[0].streak.days"},
        {listOf(R"(,"updatedAt":1e3)"), Kind::wrongType, "conversations[0].updatedAt"},
    });
}

TEST(ConversationBodies, RepairsAndDirectConversations) {
    EXPECT_EQ(read<StreakRepairDTO>(R"({"streak":{"state":"ACTIVE","days":1,"endsAt":2,"yourTurn":true}})"),
              (StreakRepairDTO{{"ACTIVE", 1, 2, true, std::nullopt}, std::nullopt}));
    expectRefused<StreakRepairDTO>({{R"({"repairsLeft":2})", Kind::missing, "streak"}});
    EXPECT_EQ(read<StreakRepairsDTO>(R"({"repairsLeft":2})"), (StreakRepairsDTO{2}));
    EXPECT_EQ(read<StreakRepairsDTO>(R"({"repairsLeft":null})"), (StreakRepairsDTO{}));
    EXPECT_EQ(read<StreakRepairsDTO>("{}"), (StreakRepairsDTO{}));
    expectRefused<StreakRepairsDTO>({{R"({"repairsLeft":"2"})", Kind::wrongType, "repairsLeft"}});
    EXPECT_EQ(read<DirectConversationDTO>(R"({"conversationId":"C0FFEE"})"),
              (DirectConversationDTO{"C0FFEE", false, ""}));
    expectRefused<DirectConversationDTO>(
        {{R"({"conversationId":"c","created":null})", Kind::missing, "created"}});
}
