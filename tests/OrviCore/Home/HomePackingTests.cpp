#include "OrviCore/Home/HomePacking.h"

#include <gtest/gtest.h>

using namespace orvi;
using Ids = std::vector<std::string>;
using Placements = std::vector<TilePlacement>;

namespace {

constexpr TileSize one = TileSize::oneByOne;
constexpr TileSize two = TileSize::twoByTwo;

} // namespace

namespace orvi {
void PrintTo(const TilePlacement& placement, std::ostream* out) {
    *out << placement.id << "@" << placement.page << "," << placement.column << "," << placement.row << " "
         << rawValue(placement.size);
}
} // namespace orvi

TEST(SettleHome, FreshHomeFlowsInReadingOrder) {
    const auto settled = settleHome({"a", "b", "c"}, {}, std::string("b"), std::nullopt);
    // b cannot start at column 1, so that cell stays empty; c finds page 0 full.
    EXPECT_EQ(settled.placements,
              (Placements{{"a", 0, 0, 0, one}, {"b", 0, 0, 1, two}, {"c", 1, 0, 0, one}}));
    EXPECT_EQ(settled.autoSizes, (ByConversation<TileSize>{{"a", one}, {"b", two}, {"c", one}}));
    EXPECT_EQ(settled.spots,
              (ByConversation<TileSpot>{{"a", {0, 0, 0}}, {"b", {0, 0, 1}}, {"c", {1, 0, 0}}}));

    // Not fresh any more: a newcomer is small even when it is the partner's.
    HomeLayoutChoices choices{{}, {}, std::nullopt, settled.spots, settled.autoSizes};
    const auto again = settleHome({"a", "b", "c", "p"}, choices, std::string("p"), std::nullopt);
    EXPECT_EQ(again.autoSizes.at("p"), one);
    // The flow starts from the first cell again, so p takes the cell b left empty.
    EXPECT_EQ(again.placements.back(), (TilePlacement{"p", 0, 1, 0, one}));
}

TEST(SettleHome, SmallHomes) {
    EXPECT_EQ(settleHome({"a", "b"}, {}, std::nullopt, std::nullopt).placements,
              (Placements{{"a", 0, 0, 2, one}, {"b", 0, 0, 0, two}}));
    EXPECT_EQ(settleHome({"a"}, {}, std::nullopt, std::nullopt).placements,
              (Placements{{"a", 0, 0, 0, two}}));
    EXPECT_EQ(settleHome({}, {{}, {}, 1, {{"x", {0, 1, 1}}}, {{"x", one}}}, std::nullopt, std::nullopt),
              (HomeSettlement{{}, {{"x", {0, 1, 1}}}, {{"x", one}}}));

    // With spots, the one read first takes the big tile; on the same cell the later one does.
    HomeLayoutChoices spotted;
    spotted.spots = {{"a", {0, 0, 0}}, {"b", {0, 1, 2}}};
    EXPECT_EQ(settleHome({"a", "b"}, spotted, std::nullopt, std::nullopt).autoSizes.at("a"), two);
    spotted.spots = {{"a", {0, 0, 0}}, {"b", {0, 0, 0}}};
    EXPECT_EQ(settleHome({"a", "b"}, spotted, std::nullopt, std::nullopt).autoSizes.at("b"), two);
    spotted.spots = {{"a", {3, 0, 0}}};
    EXPECT_EQ(settleHome({"a", "b"}, spotted, std::nullopt, std::nullopt).autoSizes.at("a"), two);

    // A chosen size turns the rule off.
    HomeLayoutChoices sized;
    sized.sizes["a"] = one;
    EXPECT_EQ(settleHome({"a", "b"}, sized, std::nullopt, std::nullopt).placements,
              (Placements{{"a", 0, 0, 0, one}, {"b", 0, 1, 0, one}}));
}

TEST(PackHome, NewestPinWinsAndTheOtherMovesNearest) {
    const ByConversation<TilePin> pins{{"old", {0, 1, 1, 10}}, {"new", {0, 1, 1, 20}}};
    EXPECT_EQ(packHome({"old", "new"}, {}, pins, {}, std::nullopt),
              (Placements{{"old", 0, 1, 0, one}, {"new", 0, 1, 1, one}}));
    // Equal times: the identifier first in UTF-16 order wins.
    const ByConversation<TilePin> tied{{"b", {0, 0, 0, 5}}, {"a", {0, 0, 0, 5}}};
    EXPECT_EQ(packHome({"b", "a"}, {}, tied, {}, std::nullopt),
              (Placements{{"b", 0, 1, 0, one}, {"a", 0, 0, 0, one}}));
    // No room left on the page: a later page.
    const ByConversation<TilePin> full{{"big", {0, 0, 0, 9}}, {"small", {0, 0, 0, 1}}};
    EXPECT_EQ(packHome({"big", "small"}, {{"big", TileSize::fullPage}}, full, {}, std::nullopt),
              (Placements{{"big", 0, 0, 0, TileSize::fullPage}, {"small", 1, 0, 0, one}}));
}

TEST(PackHome, RequestsAreClampedIntoTheGrid) {
    const ByConversation<TileSize> sizes{{"wide", TileSize::twoByFour}, {"tall", two}};
    const ByConversation<TilePin> pins{{"narrow", {0, 7, 0, 1}},
                                       {"wide", {-3, 1, 0, 2}},
                                       {"tall", {1, 0, 5, 3}},
                                       {"far", {INT64_MAX, 0, 0, 4}}};
    EXPECT_EQ(packHome({"narrow", "wide", "tall", "far"}, sizes, pins, {}, std::nullopt),
              (Placements{{"narrow", 0, 1, 2, one},
                          {"wide", 0, 0, 0, two},
                          {"tall", 1, 0, 1, two},
                          {"far", 2, 0, 0, one}}));
}

TEST(PackHome, SpotsFirstThenUtf16Order) {
    const ByConversation<TileSpot> spots{{"b", {0, 1, 1}}, {"a", {0, 1, 1}}};
    EXPECT_EQ(packHome({"a", "b"}, {}, {}, spots, std::string("b")),
              (Placements{{"a", 0, 1, 0, one}, {"b", 0, 1, 1, one}}));
    EXPECT_EQ(packHome({"a", "b"}, {}, {}, spots, std::nullopt),
              (Placements{{"a", 0, 1, 1, one}, {"b", 0, 1, 0, one}}));
    // Spots are placed in reading order, and the flow skips what they hold.
    const ByConversation<TileSpot> scattered{{"x", {2, 0, 2}}, {"y", {0, 1, 0}}};
    EXPECT_EQ(
        packHome({"f", "x", "y", "g"}, {}, {}, scattered, std::nullopt),
        (Placements{{"f", 0, 0, 0, one}, {"x", 1, 0, 2, one}, {"y", 0, 1, 0, one}, {"g", 0, 0, 1, one}}));
}

TEST(SettleHome, PinnedTileOnALaterPage) {
    HomeLayoutChoices choices;
    choices.pins["a"] = TilePin{5, 1, 2, 1};
    const auto settled = settleHome({"a"}, choices, std::nullopt, std::nullopt);
    EXPECT_EQ(settled.placements, (Placements{{"a", 0, 1, 2, one}}));
    EXPECT_EQ(settled.spots.at("a"), (TileSpot{0, 1, 2}));
}

TEST(SettleHome, OversizedChoicesAreShownAsTwoByTwo) {
    HomeLayoutChoices choices;
    choices.sizes["a"] = TileSize::twoByFour;
    EXPECT_EQ(settleHome({"a", "b", "c"}, choices, std::nullopt, std::nullopt).placements.front(),
              (TilePlacement{"a", 0, 0, 0, two}));
}

TEST(SettleHome, AbsentConversationsKeepTheirChoices) {
    HomeLayoutChoices choices;
    choices.sizes["gone"] = TileSize::fullPage;
    choices.pins["gone"] = TilePin{0, 0, 0, 100};
    choices.spots = {{"gone", {0, 0, 0}}, {"a", {0, 1, 0}}};
    choices.autoSizes = {{"gone", one}, {"a", one}, {"b", one}, {"c", one}};
    const auto without = settleHome({"a", "b", "c"}, choices, std::nullopt, std::nullopt);
    EXPECT_EQ(without.placements,
              (Placements{{"a", 0, 1, 0, one}, {"b", 0, 0, 0, one}, {"c", 0, 0, 1, one}}));
    EXPECT_EQ(without.spots.at("gone"), (TileSpot{0, 0, 0}));
    EXPECT_TRUE(without.autoSizes.contains("gone"));

    const auto back = settleHome({"a", "b", "c", "gone"}, choices, std::nullopt, std::nullopt);
    EXPECT_EQ(back.placements.back(), (TilePlacement{"gone", 0, 0, 0, TileSize::fullPage}));
    // The pinned full page takes page 0, so a keeps its cell on the next page.
    EXPECT_EQ(back.placements, (Placements{{"a", 1, 1, 0, one},
                                           {"b", 1, 0, 0, one},
                                           {"c", 1, 0, 1, one},
                                           {"gone", 0, 0, 0, TileSize::fullPage}}));
}

TEST(ResizedHome, TheChangedTileTakesPrecedence) {
    HomeLayoutChoices choices;
    choices.spots = {{"a", {0, 0, 0}}, {"b", {0, 1, 0}}, {"c", {0, 0, 1}}};
    choices.autoSizes = {{"a", one}, {"b", one}, {"c", one}};
    const auto resized =
        resizedHome({"a", "b", "c"}, choices, std::nullopt, "c", TileSize::twoByThree, 0, 0, 0, 7);
    EXPECT_EQ(resized.choices.sizes, (ByConversation<TileSize>{{"c", two}}));
    EXPECT_EQ(resized.settlement.placements,
              (Placements{{"a", 0, 0, 2, one}, {"b", 0, 1, 2, one}, {"c", 0, 0, 0, two}}));
    EXPECT_EQ(resized.choices.spots, resized.settlement.spots);
    EXPECT_TRUE(resized.choices.pins.empty());

    choices.pins["b"] = TilePin{0, 1, 0, 1};
    const auto moved = resizedHome({"a", "b", "c"}, choices, std::nullopt, "b", one, 0, 0, 0, 50);
    EXPECT_EQ(moved.choices.pins.at("b"), (TilePin{0, 0, 0, 50}));
    EXPECT_EQ(moved.choices.spots.at("b"), (TileSpot{0, 0, 0}));
    EXPECT_EQ(moved.settlement.placements[1], (TilePlacement{"b", 0, 0, 0, one}));
}

TEST(RegridHome, RefillsFromTheFirstPage) {
    HomeLayoutChoices choices;
    choices.spots = {{"a", {7, 1, 2}}};
    EXPECT_EQ(regridHome(choices).spots, (ByConversation<TileSpot>{{"a", {0, 0, 0}}}));

    HomeLayoutChoices mixed;
    mixed.sizes = {{"page", TileSize::fullPage}};
    mixed.autoSizes = {{"big", two}};
    mixed.spots = {{"small", {0, 0, 0}}, {"page", {0, 1, 0}}, {"big", {0, 1, 1}}};
    mixed.pins = {{"pinned", {0, 0, 0, 42}}};
    const auto regridded = regridHome(mixed);
    // Same cell: "pinned" sorts before "small" in plain string order.
    EXPECT_EQ(regridded.spots,
              (ByConversation<TileSpot>{
                  {"pinned", {0, 0, 0}}, {"small", {0, 1, 0}}, {"page", {1, 0, 0}}, {"big", {0, 0, 1}}}));
    EXPECT_EQ(regridded.pins, (ByConversation<TilePin>{{"pinned", {0, 0, 0, 42}}}));
    EXPECT_EQ(regridded.sizes, mixed.sizes);
    EXPECT_EQ(regridded.autoSizes, mixed.autoSizes);
}
