#include "OrviCore/Usage/UsageDay.h"
#include "OrviCore/Usage/UsageKeys.h"

#include <gtest/gtest.h>

using namespace orvi;

TEST(UsageKeys, NamesBecomeKeyParts) {
    struct Case {
        std::string name;
        std::string key;
    };
    const Case cases[] = {
        {"", "tool.other"},
        {"Neon Glow!", "tool.neon_glow_"},
        {"Watercolour", "tool.watercolour"},
        {"PEN2", "tool.pen2"},
        {"caf\u00e9", "tool.caf_"},
        {std::string(30, 'a'), "tool." + std::string(24, 'a')},
        {"\xff", "tool._"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(UsageCounter::tool(c.name), c.key) << c.name;
    }
    EXPECT_EQ(UsageCounter::font("Comic Sans"), "font.comic_sans");
    EXPECT_EQ(UsageCounter::brush(""), "brush.other");
}

TEST(UsageDay, CountsSaturateAtTheCap) {
    UsageDay day{"2026-12-15"};
    EXPECT_TRUE(day.isEmpty());
    day.count("a", 1);
    day.count("b", 5);
    day.count("b", 5);
    day.count("c", 0);
    EXPECT_EQ(day.counters, (decltype(day.counters){{"a", 1}, {"b", 10}, {"c", 0}}));
    EXPECT_FALSE(day.isEmpty());

    day.counters["full"] = UsageDay::cap;
    day.count("full", 1);
    EXPECT_EQ(day.counters["full"], UsageDay::cap);
    // A value read back above the cap must not overflow.
    day.counters["huge"] = INT64_MAX - 1;
    day.count("huge", INT64_MAX);
    EXPECT_EQ(day.counters["huge"], UsageDay::cap);
}

TEST(UsageDay, GaugesKeepTheHighestWithinRange) {
    UsageDay day{"d"};
    day.gauge("neg", -5);
    day.gauge("keep", 7);
    day.gauge("keep", 3);
    day.gauge("big", UsageDay::cap + 1);
    EXPECT_EQ(day.gauges, (decltype(day.gauges){{"big", UsageDay::cap}, {"keep", 7}, {"neg", 0}}));
}

TEST(UsageHistogram, BinsAndRawValues) {
    using usageHistogram::binOf;
    EXPECT_EQ(binOf(UsageHistogram::sessionSeconds, -1), 0u);
    EXPECT_EQ(binOf(UsageHistogram::sessionSeconds, 0), 0u);
    EXPECT_EQ(binOf(UsageHistogram::sessionSeconds, 29), 0u);
    EXPECT_EQ(binOf(UsageHistogram::sessionSeconds, 30), 1u);
    EXPECT_EQ(binOf(UsageHistogram::sessionSeconds, 2400), 7u);
    EXPECT_EQ(binOf(UsageHistogram::sessionSeconds, 100000), 7u);
    EXPECT_EQ(binOf(UsageHistogram::brushOpacity, 100), 4u);
    EXPECT_EQ(usageHistogram::bins(UsageHistogram::colourBucket), 16u);
    EXPECT_EQ(usageHistogram::bins(UsageHistogram::brushOpacity), 5u);

    for (auto histogram : allCases<UsageHistogram>()) {
        EXPECT_EQ(fromRawValue<UsageHistogram>(usageHistogram::wireName(histogram)), histogram);
    }
    EXPECT_EQ(allCases<UsageHistogram>().size(), 7u);
    EXPECT_FALSE(fromRawValue<UsageHistogram>("Brush_size"));
}

TEST(UsageHistogram, ColourBuckets) {
    const std::pair<uint32_t, int64_t> cases[] = {
        {0xFFFFFFFF, 12}, {0xFF000000, 14}, {0xFF808080, 13}, {0xFFFF0000, 0},  {0xFF00FF00, 4},
        {0xFF0000FF, 8},  {0xFFFF8000, 1},  {0x00FF0000, 0},  {0xFFFF00FF, 10}, {0xFFFFE0E0, 12},
    };
    for (const auto& [argb, bucket] : cases) {
        EXPECT_EQ(usageHistogram::colourBucket(argb), bucket) << std::hex << argb;
    }
}

TEST(UsageDay, ObserveFillsBins) {
    UsageDay day{"d"};
    day.observe(UsageHistogram::brushOpacity, 50);
    EXPECT_EQ(day.histograms["brush_opacity"], (std::vector<int64_t>{0, 0, 1, 0, 0}));
    day.observe(UsageHistogram::colourBucket, 3);
    EXPECT_EQ(day.histograms["colour_bucket"].size(), 16u);
    // A shorter list read back grows instead of writing past its end.
    day.histograms["brush_size"] = {1};
    day.observe(UsageHistogram::brushSize, 60);
    EXPECT_EQ(day.histograms["brush_size"], (std::vector<int64_t>{1, 0, 0, 0, 0, 0, 0, 1}));
}

TEST(UsageDay, JsonRoundTripAndStrictReading) {
    UsageDay day{"2026-12-15"};
    EXPECT_EQ(*json::dump(day.toJson()), R"({"counters":{},"day":"2026-12-15","gauges":{},"histograms":{}})");
    day.count(UsageCounter::strokes, 3);
    day.gauge(UsageGauge::notesTotal, 9);
    day.observe(UsageHistogram::brushOpacity, 10);
    EXPECT_EQ(*json::dump(day.toJson()),
              R"({"counters":{"strokes":3},"day":"2026-12-15","gauges":{"notes_total":9},)"
              R"("histograms":{"brush_opacity":[1,0,0,0,0]}})");
    EXPECT_EQ(UsageDay::fromJson(day.toJson()), day);

    for (const char* text : {
             R"({"day":"d","counters":{},"histograms":{}})",
             R"({"day":"d","counters":{"a":1.5},"gauges":{},"histograms":{}})",
             R"({"day":1,"counters":{},"gauges":{},"histograms":{}})",
             R"({"day":"d","counters":{},"gauges":{},"histograms":{"x":[1,"2"]}})",
         }) {
        EXPECT_FALSE(UsageDay::fromJson(*json::parse(text))) << text;
    }
    EXPECT_TRUE(
        UsageDay::fromJson(*json::parse(R"({"day":"d","counters":{},"gauges":{},"histograms":{},"x":1})")));
}
