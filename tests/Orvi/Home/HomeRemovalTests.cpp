#include "Orvi/API/Bodies/GroupBodies.h"
#include "Orvi/Domain/CanonicalUUID.h"
#include "tests/Orvi/Home/HomeTesting.h"

namespace orvi::testing {
namespace {

class HomeRemovalTest : public HomeTest {
  protected:
    // A group of Bob's with Alice in it, on home beside the direct conversation.
    HomeRemovalTest() {
        const auto group =
            server.sendAs(bob, "POST", "api/v1/conversations", R"({"name":"Crew"})").as<api::GroupDTO>(201);
        groupId = group.conversationId;
        EXPECT_EQ(server
                      .sendAs(bob, "POST", "api/v1/conversations/" + groupId + "/members",
                              R"({"userId":")" + alice.userId + R"("})")
                      .status,
                  204);
        await(model->start());
    }
    Conversation conversation(const std::string& id) const {
        return *std::ranges::find(model->conversations(), id, &Conversation::conversationId);
    }
    bool shows(const std::string& id) const {
        return std::ranges::any_of(model->tiles(), [&id](const HomeTile& tile) { return tile.id() == id; });
    }
    HomeLayoutChoices saved() const {
        return HomeLayoutChoices::fromJson(*json::parse(*storedLayout())).value_or(HomeLayoutChoices());
    }

    std::unique_ptr<HomeModel> model = newModel();
    std::string groupId;
};

TEST_F(HomeRemovalTest, LeavingAGroupHidesItsTileAtOnceAndForgetsItsLayout) {
    ASSERT_TRUE(shows(groupId));
    model->resize(groupId, TileSize::twoByTwo, 0, 0, 0);
    model->pin(groupId, 0, 0, 0, 10);
    const auto left = hold("DELETE", "/api/v1/conversations/*/members/me");
    auto removal = run([this] { return model->remove(conversation(groupId)); });
    ASSERT_TRUE(eventually([&] { return hits(left) == 1; }));
    EXPECT_FALSE(shows(groupId));
    EXPECT_EQ(model->removing(), groupId);

    // A second removal while one runs does nothing.
    const auto deletes = countRequests("DELETE", "/api/v1/conversations/*/me");
    EXPECT_TRUE(run([this] { return model->remove(conversation(conversationId)); })->isIdle());
    release(left);
    ASSERT_TRUE(finishes(removal));
    EXPECT_EQ(hits(deletes), 0);
    EXPECT_FALSE(shows(groupId));
    EXPECT_TRUE(shows(conversationId));
    EXPECT_EQ(model->removing(), std::nullopt);
    EXPECT_TRUE(model->leaving().empty());
    EXPECT_EQ(model->removeError(), std::nullopt);
    const auto layout = saved();
    EXPECT_FALSE(layout.pins.contains(groupId) || layout.sizes.contains(groupId) ||
                 layout.spots.contains(groupId) || layout.autoSizes.contains(groupId));
}

TEST_F(HomeRemovalTest, AFailedRemovalKeepsTheTileAndSaysWhy) {
    struct Case {
        const char* name;
        std::string fault;
        bool group;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"a group offline",
         R"({"method":"DELETE","path":"/api/v1/conversations/*/members/me","action":"TRUNCATE","keptBytes":1})",
         true, HomeModel::offlineError},
        {"a group refused",
         R"({"method":"DELETE","path":"/api/v1/conversations/*/members/me","action":"STATUS","status":500})",
         true, HomeModel::removeFailedError},
        {"a direct conversation refused",
         R"({"method":"DELETE","path":"/api/v1/conversations/*/me","action":"STATUS","status":503,"code":"BUSY"})",
         false, HomeModel::removeFailedError},
    };
    for (const auto& each : cases) {
        server.addFault(each.fault);
        const auto id = each.group ? groupId : conversationId;
        await(model->remove(conversation(id)));
        EXPECT_TRUE(shows(id)) << each.name;
        EXPECT_TRUE(model->leaving().empty()) << each.name;
        EXPECT_EQ(model->removing(), std::nullopt) << each.name;
        EXPECT_EQ(model->removeError(), std::string(each.message)) << each.name;
    }
    model->dismissRemoveError();
    EXPECT_EQ(model->removeError(), std::nullopt);

    // A new removal clears the old message as it starts.
    server.addFault(
        R"({"method":"DELETE","path":"/api/v1/conversations/*/me","action":"STATUS","status":500})");
    await(model->remove(conversation(conversationId)));
    const auto deleting = hold("DELETE", "/api/v1/conversations/*/me");
    auto removal = run([this] { return model->remove(conversation(conversationId)); });
    ASSERT_TRUE(eventually([&] { return hits(deleting) == 1; }));
    EXPECT_EQ(model->removeError(), std::nullopt);
    EXPECT_TRUE(shows(conversationId)) << "a direct conversation stays until the server has answered";
    release(deleting);
    ASSERT_TRUE(finishes(removal));
    EXPECT_FALSE(shows(conversationId));
}

TEST_F(HomeRemovalTest, AnInaccessibleConversationIsForgottenWithoutAsking) {
    const auto gone = cachedGroup(newLowerCaseUUID(), 5);
    auto inaccessible = gone;
    inaccessible.inaccessible = true;
    ASSERT_TRUE(await(storage->replaceCachedConversations({{inaccessible, 1}})));
    await(model->refresh());
    ASSERT_TRUE(shows(gone.conversationId));
    const auto deletes = countRequests("DELETE", "/api/v1/**");
    await(model->remove(conversation(gone.conversationId)));
    EXPECT_EQ(hits(deletes), 0);
    EXPECT_FALSE(shows(gone.conversationId));
    EXPECT_FALSE(saved().spots.contains(gone.conversationId));
}

} // namespace
} // namespace orvi::testing
