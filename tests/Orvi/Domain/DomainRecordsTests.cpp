#include "Orvi/API/Bodies/Body.h"
#include "Orvi/Domain/Conversation.h"
#include "Orvi/Domain/Relationship.h"

#include <gtest/gtest.h>

#include <unordered_set>

using namespace orvi;

TEST(DomainRecords, EnumerationsReadOnlyTheirExactTexts) {
    EXPECT_EQ(fromRawValue<GroupRole>("OWNER"), GroupRole::owner);
    EXPECT_EQ(fromRawValue<GroupRole>("owner"), std::nullopt);
    EXPECT_EQ(fromRawValue<ConversationType>("GROUP"), ConversationType::group);
    EXPECT_EQ(fromRawValue<RelationshipType>("PARTNER"), RelationshipType::partner);
    EXPECT_EQ(fromRawValue<RelationshipType>("FRIEND"), RelationshipType::friend_);
    EXPECT_EQ(fromRawValue<PendingRequest::Status>("CANCELLED"), PendingRequest::Status::cancelled);
    EXPECT_EQ(fromRawValue<PendingRequest::Status>("EXPIRED"), std::nullopt);
    EXPECT_EQ(std::hash<GroupRole>{}(GroupRole::admin), std::hash<std::string_view>{}("ADMIN"));
    const std::unordered_set<PendingRequest::Direction> directions{PendingRequest::Direction::incoming,
                                                                   PendingRequest::Direction::outgoing};
    EXPECT_EQ(directions.size(), 2u);
}

TEST(DomainRecords, GroupRolesTravelAsTheirTexts) {
    EXPECT_EQ(api::encodeValue(GroupRole::admin), "ADMIN");
    const auto document = *json::parse(R"({"good":"MEMBER","lower":"member","number":1})");
    json::Reader reader(document);
    EXPECT_EQ(api::decodeValue<GroupRole>(reader["good"]), GroupRole::member);
    EXPECT_FALSE(reader.failed());
    api::decodeValue<GroupRole>(reader["lower"]);
    EXPECT_EQ(reader.error()->kind, json::Error::Kind::invalid);
    json::Reader numbers(document);
    api::decodeValue<GroupRole>(numbers["number"]);
    EXPECT_EQ(numbers.error()->kind, json::Error::Kind::wrongType);
}

TEST(DomainRecords, ConversationsCompareEveryField) {
    const Conversation open{.conversationId = "c",
                            .members = {{"u", "A", GroupRole::owner}},
                            .streak = Streak(Streak::Active{3, 100, true})};
    auto hidden = open;
    hidden.inaccessible = true;
    EXPECT_NE(open, hidden);
    auto lapsed = open;
    lapsed.streak = Streak(Streak::Lapsed{3, 100});
    EXPECT_NE(open, lapsed);
    EXPECT_EQ(open, Conversation(open));
}
