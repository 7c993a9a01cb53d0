#include "OrviCore/Home/HomeLayout.h"

#include <gtest/gtest.h>

using namespace orvi;

TEST(TileSize, SpansShownSizesAndLabels) {
    struct Case {
        TileSize size;
        const char* raw;
        const char* label;
        TileSize shown;
    };
    const Case cases[] = {
        {TileSize::oneByOne, "ONE_BY_ONE", "1×1", TileSize::oneByOne},
        {TileSize::twoByOne, "TWO_BY_ONE", "2×1", TileSize::twoByTwo},
        {TileSize::twoByTwo, "TWO_BY_TWO", "2×2", TileSize::twoByTwo},
        {TileSize::twoByThree, "TWO_BY_THREE", "2×3", TileSize::twoByTwo},
        {TileSize::twoByFour, "TWO_BY_FOUR", "2×4", TileSize::twoByTwo},
        {TileSize::oneByTwo, "ONE_BY_TWO", "1×2", TileSize::oneByOne},
        {TileSize::oneByThree, "ONE_BY_THREE", "1×3", TileSize::oneByOne},
        {TileSize::oneByFour, "ONE_BY_FOUR", "1×4", TileSize::oneByOne},
        {TileSize::fullPage, "FULL_PAGE", "2×3", TileSize::fullPage},
    };
    ASSERT_EQ(allCases<TileSize>().size(), std::size(cases));
    for (const auto& c : cases) {
        EXPECT_EQ(rawValue(c.size), c.raw);
        EXPECT_EQ(fromRawValue<TileSize>(c.raw), c.size);
        EXPECT_EQ(tileSize::label(c.size), c.label);
        EXPECT_EQ(tileSize::shown(c.size), c.shown) << c.raw;
    }
    EXPECT_FALSE(fromRawValue<TileSize>("one_by_one"));
    EXPECT_EQ(tileSize::of(1, 1), TileSize::oneByOne);
    EXPECT_EQ(tileSize::of(1, 3), TileSize::twoByTwo);
    EXPECT_EQ(tileSize::of(0, 0), TileSize::oneByOne);
    EXPECT_EQ(tileSize::of(2, 1), TileSize::twoByTwo);
    EXPECT_EQ(tileSize::of(2, 2), TileSize::twoByTwo);
    EXPECT_EQ(tileSize::of(3, 3), TileSize::fullPage);
}

TEST(HomeOrder, MovesThePartnerToItsSlot) {
    const std::vector<std::string> ids{"a", "p", "b", "c"};
    using Ids = std::vector<std::string>;
    EXPECT_EQ(homeOrder(ids, "p", std::nullopt), (Ids{"p", "a", "b", "c"}));
    EXPECT_EQ(homeOrder(ids, "p", -4), (Ids{"p", "a", "b", "c"}));
    EXPECT_EQ(homeOrder(ids, "p", 2), (Ids{"a", "b", "p", "c"}));
    EXPECT_EQ(homeOrder(ids, "p", 99), (Ids{"a", "b", "c", "p"}));
    EXPECT_EQ(homeOrder(ids, "x", 1), ids);
    EXPECT_EQ(homeOrder(ids, std::nullopt, 1), ids);
    EXPECT_EQ(homeOrder({"p", "a", "p"}, "p", 1), (Ids{"a", "p"}));
}

TEST(HomeOrder, Utf16Order) {
    EXPECT_TRUE(utf16Precedes("ab", "abc"));
    EXPECT_FALSE(utf16Precedes("abc", "ab"));
    EXPECT_FALSE(utf16Precedes("same", "same"));
    EXPECT_TRUE(utf16Precedes("B", "a"));
    // U+1F600 starts with the surrogate 0xD83D, below U+FF01.
    EXPECT_TRUE(utf16Precedes("\U0001F600", "\uFF01"));
    EXPECT_FALSE(utf16Precedes("\uFF01", "\U0001F600"));
}

TEST(HomeLayoutChoices, JsonRoundTripAndStrictReading) {
    HomeLayoutChoices choices;
    choices.sizes["a"] = TileSize::twoByFour;
    choices.pins["b"] = TilePin{1, 0, 2, 99};
    choices.partnerSlot = 3;
    choices.spots["c"] = TileSpot{0, 1, 1};
    choices.autoSizes["c"] = TileSize::oneByOne;
    EXPECT_EQ(choices.toJson().dump(),
              R"({"autoSizes":{"c":"ONE_BY_ONE"},"partnerSlot":3,)"
              R"("pins":{"b":{"column":0,"page":1,"pinnedAt":99,"row":2}},)"
              R"("sizes":{"a":"TWO_BY_FOUR"},"spots":{"c":{"column":1,"page":0,"row":1}}})");
    EXPECT_EQ(HomeLayoutChoices::fromJson(choices.toJson()), choices);

    const auto bare =
        HomeLayoutChoices::fromJson(*json::parse(R"({"sizes":{},"pins":{},"spots":{},"autoSizes":{}})"));
    ASSERT_TRUE(bare);
    EXPECT_EQ(*bare, HomeLayoutChoices{});
    for (const char* text : {
             R"({"sizes":{},"pins":{},"autoSizes":{}})",
             R"({"pins":{},"spots":{},"autoSizes":{}})",
             R"({"sizes":{"a":"HUGE"},"pins":{},"spots":{},"autoSizes":{}})",
             R"({"sizes":{},"pins":{"a":{"page":0,"column":0,"row":0}},"spots":{},"autoSizes":{}})",
             R"({"sizes":{},"pins":{},"spots":{"a":{"page":"0","column":0,"row":0}},"autoSizes":{}})",
             R"({"sizes":{},"pins":{},"spots":{},"autoSizes":{},"partnerSlot":"1"})",
         }) {
        EXPECT_FALSE(HomeLayoutChoices::fromJson(*json::parse(text))) << text;
    }
}
