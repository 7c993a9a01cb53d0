#include "OrviPlatform/Resources/Localization.h"
#include "tests/Orvi/Home/HomeTesting.h"

namespace orvi::testing {
namespace {

constexpr char repairsPath[] = "/api/v1/me/streak-repairs";
constexpr char repairPath[] = "/api/v1/conversations/*/streak/repair";

class StreakRepairTest : public HomeTest {
  protected:
    Conversation lapsed() const {
        return Conversation{.conversationId = EntityID<ConversationKind>(conversationId),
                            .type = ConversationType::direct,
                            .members = {{EntityID<UserKind>(alice.userId), "Alice"},
                                        {EntityID<UserKind>(bob.userId), "%1 Bob %@"}},
                            .streak = Streak(Streak::Lapsed{4, wallMillis() + 3'600'000})};
    }
    std::string status(const char* path, int code, const std::string& serverCode = "", int count = 1) {
        return server.addFault(std::string(R"({"path":")") + path + R"(","action":"STATUS","status":)" +
                               std::to_string(code) + R"(,"count":)" + std::to_string(count) +
                               (serverCode.empty() ? "" : R"(,"code":")" + serverCode + "\"") + "}");
    }
    // Opens a prompt on the lapsed streak and waits until its count is in.
    void open() {
        await(model->openStreakRepair(lapsed()));
        ASSERT_TRUE(model->streakRepair() && model->streakRepair()->loaded);
    }
    void confirm() {
        ASSERT_TRUE(model->streakRepair() && !model->streakRepair()->busy);
        const auto task = run([this] { return model->confirmStreakRepair(); });
        ASSERT_TRUE(finishes(task));
    }

    std::unique_ptr<HomeModel> model = newModel();
};

TEST_F(StreakRepairTest, OpeningLoadsTheCountOrFailsIntoTheErrorLine) {
    const auto asked = countRequests("GET", repairsPath);
    await(
        model->openStreakRepair(Conversation{.conversationId = EntityID<ConversationKind>(conversationId)}));
    EXPECT_EQ(model->streakRepair(), std::nullopt);
    EXPECT_EQ(hits(asked), 0) << "no streak, no request";
    clearFaults();

    await(model->openStreakRepair(lapsed()));
    EXPECT_EQ(
        model->streakRepair(),
        (StreakRepairPrompt{.conversationId = conversationId,
                            .name = (isolatedName("Alice") + ", " + isolatedName("%1 Bob %@")).toStdString(),
                            .days = 4,
                            .loaded = true,
                            .repairsLeft = 3}));
    EXPECT_TRUE(model->streakRepair()->showsPrompt());
    EXPECT_EQ(model->streakRepair()->title(),
              filledFormat(localized("streak_repair_title"),
                           {"4", isolatedName(QString::fromStdString(model->streakRepair()->name))}));

    server.addFault(R"({"path":"/api/v1/me/streak-repairs","action":"TRUNCATE","keptBytes":1})");
    await(model->openStreakRepair(lapsed()));
    EXPECT_EQ(model->streakRepair(), std::nullopt);
    EXPECT_EQ(model->removeError(), std::string(HomeModel::offlineError));

    // Under load Qt sometimes loses this answer with its connection and sends the GET again on a
    // fresh one (the server serves the 500, then a second GET); that second try must fail alike.
    status(repairsPath, 500, "", 2);
    await(model->openStreakRepair(lapsed()));
    EXPECT_EQ(model->streakRepair(), std::nullopt);
    EXPECT_EQ(model->removeError(), std::string(HomeModel::repairFailedError));
}

TEST_F(StreakRepairTest, ARefusedRepairShowsWhyAndAConfirmInFlightIsIgnored) {
    open();
    const auto held = hold("POST", repairPath);
    const auto task = run([this] { return model->confirmStreakRepair(); });
    EXPECT_TRUE(model->streakRepair()->busy);
    EXPECT_FALSE(model->streakRepair()->showsPrompt());
    EXPECT_TRUE(run([this] { return model->confirmStreakRepair(); })->isIdle()) << "ignored at once";
    // A release that came before the request would leave it held for good.
    ASSERT_TRUE(eventually([&] { return hits(held) == 1; }));
    release(held);
    ASSERT_TRUE(finishes(task));
    // The server's streak has not lapsed, so it refuses.
    EXPECT_TRUE(model->streakRepair()->failed);
    EXPECT_FALSE(model->streakRepair()->busy);
    EXPECT_TRUE(model->streakRepair()->showsPrompt());
    EXPECT_TRUE(model->streakRepair()->message().endsWith("\n\n" + localized("streak_repair_failed")));

    status(repairPath, 200);
    confirm();
    EXPECT_TRUE(model->streakRepair()->failed) << "an answer without a streak";

    status(repairPath, 409, StreakRepairPrompt::repairsUsedCode);
    confirm();
    EXPECT_EQ(model->streakRepair()->repairsLeft, 0);
    EXPECT_FALSE(model->streakRepair()->failed);
    EXPECT_FALSE(model->streakRepair()->showsPrompt());
    EXPECT_TRUE(model->streakRepair()->showsUsedUp());
    model->setStreakRepair(std::nullopt);
    EXPECT_TRUE(run([this] { return model->confirmStreakRepair(); })->isIdle()) << "no prompt, no repair";
}

TEST_F(StreakRepairTest, ALapsedStreakIsRepairedAndTheTileFollows) {
    postedNote();
    // A day and an hour on, the server's streak of a day has lapsed.
    ASSERT_EQ(server.control("PUT", "clock", R"({"offsetMilliseconds":90000000})").status, 200);
    await(model->start());
    const auto before = model->tiles().front().conversation;
    ASSERT_TRUE(before.streak && before.streak->lapsed());
    await(model->openStreakRepair(before));
    ASSERT_TRUE(model->streakRepair()->showsPrompt());
    confirm();
    EXPECT_EQ(model->streakRepair(), std::nullopt);
    const auto after = model->tiles().front().conversation.streak;
    EXPECT_TRUE(after && after->active());
}

TEST(StreakRepairPrompt, TheMessageAndTheAlertsFollowTheState) {
    StreakRepairPrompt prompt{.conversationId = "c", .name = "N", .days = 2};
    EXPECT_FALSE(prompt.showsPrompt()) << "not loaded";
    EXPECT_FALSE(prompt.showsUsedUp());
    prompt.loaded = true;
    EXPECT_TRUE(prompt.showsPrompt());
    EXPECT_EQ(prompt.message(), localized("streak_repair_body_uncounted"));
    prompt.repairsLeft = 2;
    EXPECT_EQ(prompt.message(), filledFormat(localized("streak_repair_body_free"), {"2"}));
    prompt.failed = true;
    EXPECT_TRUE(prompt.showsPrompt());
    EXPECT_EQ(prompt.message(), filledFormat(localized("streak_repair_body_free"), {"2"}) + "\n\n" +
                                    localized("streak_repair_failed"));
    prompt.repairsLeft = 0;
    prompt.loaded = false;
    EXPECT_FALSE(prompt.showsPrompt());
    EXPECT_TRUE(prompt.showsUsedUp());
}

} // namespace
} // namespace orvi::testing
