#include "OrviCore/Ideas/DrawingVersions.h"

#include <gtest/gtest.h>

using namespace orvi;

TEST(DrawingUpdateState, ChecksFallDue) {
    const DrawingUpdateState fresh;
    EXPECT_TRUE(fresh.isDue(0, "en"));
    EXPECT_TRUE(fresh.ideasAreObsolete({1, {"en", "v1"}}));

    const int64_t t = 1'700'000'000'000;
    const auto checked = fresh.checked(t, "en");
    EXPECT_EQ(checked.checkedAt, t);
    EXPECT_EQ(checked.checkedLanguage, "en");
    EXPECT_FALSE(checked.isDue(t, "en"));
    EXPECT_FALSE(checked.isDue(t + 299'999, "en"));
    EXPECT_TRUE(checked.isDue(t + 300'000, "en"));
    EXPECT_TRUE(checked.isDue(t - 1, "en"));
    EXPECT_TRUE(checked.isDue(t, "de"));
    EXPECT_TRUE((DrawingUpdateState{t, std::nullopt, {}}.isDue(t, "en")));
    EXPECT_TRUE((DrawingUpdateState{INT64_MIN, "en", {}}.isDue(INT64_MAX, "en")));
}

TEST(DrawingUpdateState, IdeasAreObsoleteUnlessTheLabelMatches) {
    const auto state = DrawingUpdateState{}.withIdeas("en", "v").withIdeas("de", "w");
    EXPECT_FALSE(state.ideasAreObsolete({1, {"en", "v"}}));
    EXPECT_TRUE(state.ideasAreObsolete({1, {"en", "v2"}}));
    EXPECT_TRUE(state.ideasAreObsolete({1, {"fr", "v"}}));
    EXPECT_EQ(state.withIdeas("en", "v3").ideas.at("en"), "v3");
    EXPECT_EQ(state.checked(5, "en").ideas, state.ideas);
}

TEST(DrawingUpdateState, Json) {
    const auto state = DrawingUpdateState{}.withIdeas("en", "v1").checked(42, "en");
    EXPECT_EQ(state.toJson().dump(), R"({"checkedAt":42,"checkedLanguage":"en","ideas":{"en":"v1"}})");
    EXPECT_EQ(DrawingUpdateState::fromJson(state.toJson()), state);
    EXPECT_EQ(DrawingUpdateState{}.toJson().dump(), R"({"ideas":{}})");

    const auto bare = DrawingUpdateState::fromJson(*json::parse(R"({"ideas":{},"checkedAt":null})"));
    ASSERT_TRUE(bare);
    EXPECT_EQ(*bare, DrawingUpdateState{});
    for (const char* text :
         {R"({"checkedAt":1})", R"({"ideas":{"en":1}})", R"({"ideas":{},"checkedAt":"1"})"}) {
        EXPECT_FALSE(DrawingUpdateState::fromJson(*json::parse(text))) << text;
    }
}

TEST(DrawingVersions, Json) {
    const DrawingVersions versions{1, {"en", "2026-12-01"}};
    EXPECT_EQ(DrawingVersions::fromJson(versions.toJson()), versions);
    EXPECT_FALSE(DrawingVersions::fromJson(*json::parse(R"({"schemaVersion":1,"ideas":{"language":"en"}})")));
    EXPECT_FALSE(DrawingVersions::fromJson(*json::parse(R"({"ideas":{"language":"en","version":"v"}})")));
}
