#include "OrviCore/Streaks/Streak.h"

#include <gtest/gtest.h>

using namespace orvi;

namespace {

constexpr int64_t endsAt = 1'800'000'000'000;
constexpr int64_t day = 24 * Streak::hour;

Streak active(int64_t days, bool yourTurn = false) {
    return Streak(Streak::Active{days, endsAt, yourTurn});
}

} // namespace

TEST(Streak, MadeFromServerFields) {
    EXPECT_EQ(Streak::make("ACTIVE", 3, endsAt, std::nullopt, 5), active(3));
    EXPECT_EQ(Streak::make("ACTIVE", 3, endsAt, true, std::nullopt), active(3, true));
    EXPECT_EQ(Streak::make("LAPSED", 3, std::nullopt, true, 9), Streak(Streak::Lapsed{3, 9}));
    EXPECT_FALSE(Streak::make("active", 3, endsAt, true, 9));
    EXPECT_FALSE(Streak::make("ACTIVE", 3, std::nullopt, true, 9));
    EXPECT_FALSE(Streak::make("LAPSED", 3, endsAt, true, std::nullopt));
    EXPECT_FALSE(Streak::make("", 3, endsAt, true, 9));
}

TEST(Streak, ProjectsAcrossTheRiskAndRepairWindows) {
    const Streak streak = active(10, true);
    const int64_t until = endsAt + Streak::repairWindow;
    struct Case {
        int64_t now;
        std::optional<Streak> at;
        std::optional<Sprout> sprout;
        std::optional<int64_t> nextChange;
    };
    const Case cases[] = {
        {endsAt - Streak::atRisk - 1, streak, Sprout::leafy, endsAt - Streak::atRisk},
        {endsAt - Streak::atRisk, streak, Sprout::wilting, endsAt + 1},
        {endsAt, streak, Sprout::wilting, endsAt + 1},
        {endsAt + 1, Streak(Streak::Lapsed{10, until}), Sprout::lapsed, until + 1},
        {until, Streak(Streak::Lapsed{10, until}), Sprout::lapsed, until + 1},
        {until + 1, std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(streak.at(c.now), c.at) << c.now - endsAt;
        EXPECT_EQ(streak.sprout(c.now), c.sprout) << c.now - endsAt;
        EXPECT_EQ(streak.nextChange(c.now), c.nextChange) << c.now - endsAt;
    }

    const Streak lapsed(Streak::Lapsed{4, until});
    EXPECT_EQ(lapsed.at(until), lapsed);
    EXPECT_EQ(lapsed.nextChange(until), until + 1);
    EXPECT_FALSE(lapsed.at(until + 1));
    EXPECT_FALSE(lapsed.nextChange(until + 1));
}

TEST(Streak, SproutGrowsWithDays) {
    const int64_t now = endsAt - 7 * Streak::hour;
    const std::pair<int64_t, Sprout> cases[] = {
        {0, Sprout::sprout}, {6, Sprout::sprout}, {7, Sprout::leafy},
        {29, Sprout::leafy}, {30, Sprout::bloom},
    };
    for (const auto& [days, sprout] : cases) {
        EXPECT_EQ(active(days).sprout(now), sprout) << days;
        EXPECT_EQ(active(days).sprout(endsAt - Streak::atRisk), Sprout::wilting) << days;
    }
    EXPECT_EQ(active(6).sprout(endsAt - 6 * day - 7 * Streak::hour), Sprout::sprout);
    EXPECT_EQ(rawValue(Sprout::wilting), "streak-wilting");
}

TEST(Streak, ExtremeTimesDoNotOverflow) {
    const Streak late(Streak::Active{1, INT64_MAX, false});
    EXPECT_EQ(late.nextChange(INT64_MAX), INT64_MAX);
    const Streak early(Streak::Active{1, INT64_MIN, false});
    EXPECT_EQ(early.at(INT64_MIN + 1), Streak(Streak::Lapsed{1, INT64_MIN + Streak::repairWindow}));
    EXPECT_EQ(early.sprout(INT64_MIN), Sprout::wilting);
}

TEST(Streak, JsonHasOneKeyNamingTheCase) {
    const Streak lapsed(Streak::Lapsed{12, 1700000000000});
    EXPECT_EQ(*json::dump(lapsed.toJson()), R"({"lapsed":{"days":12,"repairableUntil":1700000000000}})");
    EXPECT_EQ(*json::dump(active(3, true).toJson()),
              R"({"active":{"days":3,"endsAt":1800000000000,"yourTurn":true}})");
    for (const Streak& streak : {lapsed, active(3, true)}) {
        const auto value = streak.toJson();
        const json::Reader reader(value);
        EXPECT_EQ(reader.finish(Streak::read(reader)), streak);
    }

    struct Case {
        const char* text;
        const char* reason;
    };
    const Case cases[] = {
        {R"({})", "Invalid number of keys found, expected one."},
        {R"({"active":{"days":1,"endsAt":2,"yourTurn":false},"lapsed":{"days":1,"repairableUntil":2}})",
         "Invalid number of keys found, expected one."},
        {R"({"active":{"days":1,"endsAt":2}})", "required value is missing"},
        {R"({"paused":{"days":1}})", "not a streak case"},
    };
    for (const auto& c : cases) {
        const auto value = *json::parse(c.text);
        const json::Reader reader(value);
        const auto read = reader.finish(Streak::read(reader));
        ASSERT_FALSE(read) << c.text;
        EXPECT_EQ(read.error().reason, c.reason) << c.text;
    }
}
