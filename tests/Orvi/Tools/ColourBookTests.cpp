#include "Orvi/Tools/ColourBook.h"
#include "tests/Orvi/Tools/ToolsTesting.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace orvi {

namespace {

using namespace orvi::testing;

struct CountedEdits : UsageStatistics {
    void increment(std::string_view key, int64_t amount) override { counts[std::string(key)] += amount; }
    void record(UsageHistogram, int64_t) override {}
    void gauge(std::string_view, int64_t) override {}
    std::map<std::string, int64_t> counts;
};

const std::vector<std::string> builtIns{"orvi", "pastel", "earth", "neon", "skin", "greys"};

struct ColourBookTest : ::testing::Test {
    QTemporaryDir folder;
    std::shared_ptr<SettingsFile> defaults = std::make_shared<SettingsFile>(
        std::filesystem::path(folder.filePath("preferences.json").toStdString()));
    Preferences preferences{defaults};

    void store(std::string_view key, SettingValue value) {
        ASSERT_TRUE(defaults->set("orvi." + std::string(key), std::move(value)));
    }
    std::optional<std::string> stored(std::string_view key) const {
        auto value = defaults->value("orvi." + std::string(key));
        const auto* text = value ? std::get_if<std::string>(&*value) : nullptr;
        return text ? std::optional(*text) : std::nullopt;
    }
    // What a book made later reads.
    ColourBook reopened() const { return ColourBook(preferences); }
};

std::vector<ColourSlot> slots(std::vector<ColourSlot> filled) {
    filled.resize(10);
    return filled;
}

} // namespace

TEST_F(ColourBookTest, RecentColoursAreOpaqueNewestFirstAtMostTenAndStoredAsHex) {
    ColourBook book(preferences);
    for (uint32_t colour = 1; colour <= 11; ++colour) {
        book.addRecent(0xFF000000 | colour);
    }
    EXPECT_EQ(book.recent().size(), 10u);
    EXPECT_EQ(book.recent().back(), 0xFF000002u);
    book.addRecent(0x80000009);
    EXPECT_EQ(book.recent().size(), 10u);
    EXPECT_EQ(book.recent()[0], 0xFF000009u);
    EXPECT_EQ(book.recent()[1], 0xFF00000Bu);
    EXPECT_EQ(stored("colours.recent")->substr(0, 18), "ff000009,ff00000b,");
    EXPECT_EQ(reopened().recent(), book.recent());
}

TEST_F(ColourBookTest, MalformedStoredValuesLoadWhatTheyCanAndFallBackForTheRest) {
    store("colours.recent", std::string("ff112233, ,zz,ff445566"));
    store("colours.own_palettes", std::string("abc=ff112233,-;=ff000000;noequals"));
    store("colours.palettes_active", std::string("0"));
    store("tools.order", int64_t{7});
    store("tools.active", std::string("2x"));
    const ColourBook book(preferences);
    EXPECT_EQ(book.recent(), (std::vector<uint32_t>{0xFF112233, 0xFF445566}));
    ASSERT_EQ(book.own().size(), 1u);
    EXPECT_EQ(book.own()[0].id, "abc");
    EXPECT_EQ(book.own()[0].slots, slots({0xFF112233}));
    // No order: the built-ins then the own palettes; a count of 0 still shows the first.
    auto expected = builtIns;
    expected.push_back("abc");
    EXPECT_EQ(book.paletteIDs(), expected);
    EXPECT_EQ(book.activeCount(), 1);
    EXPECT_EQ(book.tools(), ToolWheelSelection::defaultSelection());

    store("colours.palettes_active", std::string("+99"));
    store("colours.palette_order", std::string("greys,,nothing,greys,orvi"));
    const ColourBook counted(preferences);
    EXPECT_EQ(counted.activeCount(), 7);
    EXPECT_EQ(counted.paletteIDs()[0], "greys");
    EXPECT_EQ(counted.paletteIDs()[1], "orvi");
    EXPECT_EQ(counted.paletteIDs().size(), 7u);
}

TEST_F(ColourBookTest, TheFirstAddedColourStartsAnActiveOwnPaletteAfterTheActiveOnes) {
    auto usage = std::make_shared<CountedEdits>();
    ColourBook book(preferences);
    book.usage = usage;
    book.applyPalettes({}, std::nullopt, 2);
    EXPECT_FALSE(book.isAdded(0xFFFF0000));
    book.addToPalette(0x40FF0000);
    ASSERT_EQ(book.own().size(), 1u);
    const std::string id = book.own()[0].id;
    EXPECT_EQ(id.size(), 36u);
    EXPECT_EQ(QString::fromStdString(id).toLower().toStdString(), id);
    EXPECT_EQ(book.paletteIDs()[2], id);
    EXPECT_EQ(book.activeCount(), 3);
    EXPECT_TRUE(book.isAdded(0xFFFF0000));
    EXPECT_FALSE(book.turnedTo());
    EXPECT_EQ(*stored("colours.own_palettes"), id + "=ffff0000,-,-,-,-,-,-,-,-,-");
    EXPECT_EQ(*stored("colours.palette_order"), "orvi,pastel," + id + ",earth,neon,skin,greys");
    EXPECT_EQ(*stored("colours.palettes_active"), "3");

    // A full target takes nothing more and reports every colour as added.
    for (uint32_t colour = 1; colour <= 10; ++colour) {
        book.addToPalette(0xFF000000 | colour);
    }
    const auto full = book.own();
    EXPECT_TRUE(book.isAdded(0xFF123456));
    book.addToPalette(0xFF123456);
    EXPECT_EQ(book.own(), full);
    EXPECT_EQ(usage->counts["palette_edits"], 12);

    const ColourBook later = reopened();
    EXPECT_EQ(later.own(), book.own());
    EXPECT_EQ(later.palettes(), book.palettes());
}

TEST_F(ColourBookTest, TurningShowsOnlyActivePalettesAndAnyIndexPicksOne) {
    ColourBook book(preferences);
    book.applyPalettes({}, std::nullopt, 3);
    EXPECT_EQ(book.palette(-1)->id, "earth");
    EXPECT_EQ(book.palette(4)->id, "pastel");
    book.turn("greys");
    EXPECT_FALSE(book.turnedTo());
    book.turn("earth");
    EXPECT_EQ(book.shownPalette()->id, "earth");
    EXPECT_EQ(book.shownIndex(), 2);
    book.applyPalettes({}, std::nullopt, 2);
    EXPECT_EQ(book.shownPalette()->id, "orvi");
    EXPECT_EQ(book.shownIndex(), 0);
    // The turn is never kept.
    EXPECT_FALSE(reopened().turnedTo());
}

TEST_F(ColourBookTest, OwnPalettesAreEditedAndDeletedWhileBuiltInsStayUntouched) {
    ColourBook book(preferences);
    const std::string id = book.newPalette();
    EXPECT_EQ(book.activeCount(), 7);
    book.addColour(0xFF00FF00, id);
    book.addColour(0xFF0000FF, id);
    book.removeColour(0x0000FF00, id);
    EXPECT_EQ(book.own()[0].slots, slots({std::nullopt, 0xFF0000FF}));
    const auto before = book.palettes();
    book.addColour(0xFF00FF00, "orvi");
    book.deletePalette("orvi");
    EXPECT_EQ(book.palettes(), before);

    // Deleting the only active palette leaves the first remaining one active.
    book.applyPalettes(book.own(), std::vector<std::string>{id}, 1);
    EXPECT_EQ(book.paletteIDs()[0], id);
    book.deletePalette(id);
    EXPECT_TRUE(book.own().empty());
    EXPECT_EQ(book.paletteIDs(), builtIns);
    EXPECT_EQ(book.activeCount(), 1);
    EXPECT_EQ(*stored("colours.own_palettes"), "");
    EXPECT_EQ(*stored("colours.palettes_active"), "1");
}

TEST_F(ColourBookTest, WheelMovesAreStoredAndHidingTheLastShownItemIsRefused) {
    ColourBook book(preferences);
    const auto presets = std::vector<BrushPreset>{brushPreset("soft", "Soft")};
    ASSERT_TRUE(book.moveTool("preset:soft", 0, true, presets));
    EXPECT_EQ(book.tools().order.front(), "preset:soft");
    std::string order;
    for (const std::string& item : book.tools().order) {
        order += (order.empty() ? "" : ",") + item;
    }
    EXPECT_EQ(*stored("tools.order"), order);
    EXPECT_TRUE(stored("tools.order")->starts_with("preset:soft,"));
    EXPECT_EQ(*stored("tools.active"), std::to_string(book.tools().activeCount));
    EXPECT_EQ(reopened().tools(), book.tools());

    const auto shown = book.tools().activeIDs();
    for (size_t index = 1; index < shown.size(); ++index) {
        ASSERT_TRUE(book.moveTool(shown[index], 100, false, presets));
    }
    const auto written = stored("tools.order");
    EXPECT_FALSE(book.moveTool("preset:soft", 100, false, presets));
    EXPECT_FALSE(book.moveTool("brush:NOTHING", 0, true, presets));
    EXPECT_EQ(book.tools().activeCount, 1);
    EXPECT_EQ(stored("tools.order"), written);
}

TEST(ColourBook, WithoutPreferencesEverythingWorksInMemory) {
    ColourBook book(std::nullopt);
    book.addRecent(0xFF010203);
    book.addToPalette(0xFF010203);
    EXPECT_EQ(book.recent(), std::vector<uint32_t>{0xFF010203});
    EXPECT_EQ(book.own().size(), 1u);
    EXPECT_EQ(book.activePalettes().size(), 7u);
}

} // namespace orvi
