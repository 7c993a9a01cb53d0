#include "OrviCore/Colour/CanvasPalette.h"
#include "OrviCore/Colour/ColourPalette.h"
#include "OrviCore/Colour/PaperInk.h"
#include "OrviCore/Colour/SavedColours.h"

#include <gtest/gtest.h>

#include <unordered_set>

using namespace orvi;

namespace {

const ColourSlot empty;

std::vector<std::string> idsOf(const std::vector<ColourPalette>& palettes) {
    std::vector<std::string> ids;
    for (const auto& palette : palettes) {
        ids.push_back(palette.id);
    }
    return ids;
}

} // namespace

TEST(ColourPalette, BuiltInsAreSixFullShownPalettes) {
    const auto& all = BuiltInPalettes::all();
    EXPECT_EQ(idsOf(all), (std::vector<std::string>{"orvi", "pastel", "earth", "neon", "skin", "greys"}));
    for (const auto& palette : all) {
        EXPECT_TRUE(palette.builtIn && palette.active && palette.full());
        EXPECT_EQ(palette.slots.size(), 10u);
    }
    const auto orvi = all.front().colours();
    EXPECT_TRUE(
        std::equal(orvi.begin(), orvi.end(), CanvasPalette::colors.begin(), CanvasPalette::colors.end()));
    EXPECT_EQ(all.back().colours().back(), 0xFFF0F6FDu);
}

TEST(ColourPalette, DerivedValuesEqualityAndHash) {
    const ColourPalette palette{"p", {1u, empty, 3u}, false, true};
    EXPECT_EQ(palette.colours(), (std::vector<uint32_t>{1, 3}));
    EXPECT_FALSE(palette.full());
    EXPECT_TRUE((ColourPalette{"p", {}, false, true}).full());
    ColourPalette moved = palette;
    moved.slots = {1u, 3u, empty};
    EXPECT_NE(moved, palette);
    std::unordered_set<ColourPalette> set{palette, moved, palette};
    EXPECT_EQ(set.size(), 2u);
    // An empty slot and a slot holding 0 differ.
    EXPECT_NE((ColourPalette{"p", {empty}, false, true}), (ColourPalette{"p", {0u}, false, true}));
}

TEST(SavedColours, WithRecent) {
    EXPECT_EQ(SavedColours::withRecent({0x00112233, 0xFF445566, 0xFF445566}, 0x00112233, 10),
              (std::vector<uint32_t>{0xFF112233, 0xFF445566, 0xFF445566}));
    std::vector<uint32_t> ten;
    for (uint32_t i = 1; i <= 10; ++i) {
        ten.push_back(0xFF000000 | i);
    }
    const auto eleven = SavedColours::withRecent(ten, 0xFF0000AA, SavedColours::maxRecent);
    ASSERT_EQ(eleven.size(), 10u);
    EXPECT_EQ(eleven.front(), 0xFF0000AAu);
    EXPECT_EQ(eleven.back(), 0xFF000009u);
    EXPECT_TRUE(SavedColours::withRecent(ten, 0xFF0000AA, 0).empty());
    EXPECT_TRUE(SavedColours::withRecent(ten, 0xFF0000AA, -3).empty());
}

TEST(SavedColours, SlottedAlwaysGivesTenSlots) {
    EXPECT_EQ(SavedColours::slotted({}), std::vector<ColourSlot>(10));
    std::vector<ColourSlot> twelve{empty, empty};
    std::vector<ColourSlot> tenFilled;
    for (uint32_t i = 1; i <= 10; ++i) {
        twelve.push_back(i);
        tenFilled.push_back(i);
    }
    EXPECT_EQ(SavedColours::slotted(twelve), tenFilled);
    auto twelveFilled = tenFilled;
    twelveFilled.insert(twelveFilled.end(), {11u, 12u});
    EXPECT_EQ(SavedColours::slotted(twelveFilled), tenFilled);
    const std::vector<ColourSlot> holes{empty, 5u, empty};
    auto padded = holes;
    padded.resize(10);
    EXPECT_EQ(SavedColours::slotted(holes), padded);
}

TEST(SavedColours, WithAndWithoutColour) {
    std::vector<ColourSlot> slots{0xFF000001u, empty, 0xFF000003u};
    const auto added = SavedColours::withColour(slots, 0x00000002);
    EXPECT_EQ(added[1], ColourSlot{0xFF000002u});
    EXPECT_EQ(SavedColours::withColour(added, 0xFF000002), added);
    std::vector<ColourSlot> full(10, ColourSlot{0xFF000001u});
    EXPECT_EQ(SavedColours::withColour(full, 0xFF000009), full);

    const std::vector<ColourSlot> copies{0xFF112233u, 0xFF445566u, 0xFF112233u};
    auto expected = std::vector<ColourSlot>{empty, 0xFF445566u, empty};
    expected.resize(10);
    EXPECT_EQ(SavedColours::withoutColour(copies, 0x00112233), expected);
}

TEST(SavedColours, AddTarget) {
    const ColourPalette own1{"own1", {}, false, true};
    const ColourPalette own2{"own2", {}, false, true};
    auto palettes = BuiltInPalettes::all();
    EXPECT_EQ(SavedColours::addTarget(palettes, "orvi"), std::nullopt);
    palettes.push_back(own1);
    palettes.push_back(own2);
    EXPECT_EQ(SavedColours::addTarget(palettes, "orvi"), own1);
    EXPECT_EQ(SavedColours::addTarget(palettes, "own2"), own2);
    EXPECT_EQ(SavedColours::addTarget(palettes, "missing"), own1);
}

TEST(SavedColours, Arrange) {
    const std::vector<SavedColours::OwnPalette> own{{"mine", {0xFF000000u}}};
    const auto arranged = SavedColours::arrange({"greys", "nothing", "greys", "pastel"}, own, 1);
    EXPECT_EQ(idsOf(arranged),
              (std::vector<std::string>{"greys", "pastel", "orvi", "earth", "neon", "skin", "mine"}));
    EXPECT_TRUE(arranged[0].active);
    for (size_t k = 1; k < arranged.size(); ++k) {
        EXPECT_FALSE(arranged[k].active);
    }
    EXPECT_FALSE(arranged.back().builtIn);
    EXPECT_EQ(arranged.back().slots.size(), 10u);

    EXPECT_EQ(SavedColours::arrange({}, own, -4)[0].active, true);
    EXPECT_EQ(SavedColours::arrange({}, own, -4)[1].active, false);
    for (const auto& palette : SavedColours::arrange({}, own, 99)) {
        EXPECT_TRUE(palette.active);
    }
    const auto plain = SavedColours::arrange({}, own, std::nullopt);
    EXPECT_EQ(idsOf(plain),
              (std::vector<std::string>{"orvi", "pastel", "earth", "neon", "skin", "greys", "mine"}));
    EXPECT_TRUE(plain.back().active);
}

TEST(SavedColours, Placed) {
    const std::vector<std::string> ids{"orvi", "pastel", "earth"};
    EXPECT_EQ(SavedColours::placed(ids, 1, "orvi", 5, false), std::nullopt);
    EXPECT_EQ(SavedColours::placed(ids, 1, "earth", 0, true),
              (SavedColours::Order{{"earth", "orvi", "pastel"}, 2}));
    EXPECT_EQ(SavedColours::placed(ids, 1, "skin", 0, true), std::nullopt);
    // Hiding one of two shown palettes moves it to the front of the hidden group.
    EXPECT_EQ(SavedColours::placed(ids, 2, "orvi", 0, false),
              (SavedColours::Order{{"pastel", "orvi", "earth"}, 1}));
    // An index beyond the list is pulled to its end.
    EXPECT_EQ(SavedColours::placed(ids, 2, "orvi", 40, false),
              (SavedColours::Order{{"pastel", "earth", "orvi"}, 1}));
}

TEST(SavedColours, RecentText) {
    EXPECT_EQ(SavedColours::encode({0xFF1B1B1F, 0x00E53935}), "ff1b1b1f,00e53935");
    EXPECT_EQ(SavedColours::encode({}), "");
    EXPECT_TRUE(SavedColours::decode("").empty());
    EXPECT_TRUE(SavedColours::decode(std::nullopt).empty());
    EXPECT_EQ(SavedColours::decode("ff1b1b1f, FFE53935 ,,zz,-0,123456789"),
              (std::vector<uint32_t>{0xFF1B1B1F, 0xFFE53935, 0}));
    EXPECT_EQ(SavedColours::decode("+ff,-1,0x12,#12,\t0000000012\t,+-1"),
              (std::vector<uint32_t>{0xFF, 0x12}));
}

TEST(SavedColours, OwnText) {
    EXPECT_EQ(SavedColours::encodeOwn({{"p1", {0xFF000000u, empty}}}), "p1=ff000000,-");
    const auto read = SavedColours::decodeOwn("a=ff000000,-,zz; =ff00ff00;b;c=");
    ASSERT_EQ(read.size(), 2u);
    auto aSlots = std::vector<ColourSlot>{0xFF000000u};
    aSlots.resize(10);
    EXPECT_EQ(read[0], (SavedColours::OwnPalette{"a", aSlots}));
    EXPECT_EQ(read[1], (SavedColours::OwnPalette{"c", std::vector<ColourSlot>(10)}));

    const std::vector<SavedColours::OwnPalette> own{{"x y", SavedColours::slotted({0x12345678u, empty, 0u})},
                                                    {"x y", SavedColours::slotted({})}};
    EXPECT_EQ(SavedColours::decodeOwn(SavedColours::encodeOwn(own)), own);
    EXPECT_EQ(SavedColours::decodeOwn(" id = 1=2 ")[0].id, "id"); // later "=" belong to the slots
}

TEST(PaperInk, InkFollowsPaperLuminance) {
    EXPECT_EQ(PaperInk::paperLuminance(std::nullopt), 1.0);
    EXPECT_EQ(PaperInk::ink(1.0), 0xFF1B1B1Fu);
    EXPECT_NEAR(PaperInk::paperLuminance(0xFF7B7B7B), 0.198, 0.0005);
    EXPECT_EQ(PaperInk::ink(PaperInk::paperLuminance(0xFF7B7B7B)), PaperInk::whiteInk);
    EXPECT_NEAR(PaperInk::paperLuminance(0xFF7C7C7C), 0.2016, 0.0005);
    EXPECT_EQ(PaperInk::ink(PaperInk::paperLuminance(0x007C7C7C)), 0xFF1B1B1Fu);
    EXPECT_EQ(PaperInk::ink(0.2), 0xFF1B1B1Fu);
}
