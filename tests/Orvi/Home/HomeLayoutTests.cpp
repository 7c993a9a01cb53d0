#include "tests/Orvi/Home/HomeTesting.h"

namespace orvi::testing {
namespace {

// Four groups, a to d in that order, each of one cell: a and b on the first row, c and d below.
class HomeLayoutTest : public HomeTest {
  protected:
    HomeLayoutTest() {
        cache({cachedGroup("a", 40), cachedGroup("b", 30), cachedGroup("c", 20), cachedGroup("d", 10)});
        loadFromCache(*model);
    }
    TilePlacement at(const std::string& id) const {
        const auto& placements = model->settlement().placements;
        return *std::ranges::find(placements, id, &TilePlacement::id);
    }
    HomeLayoutChoices saved() const {
        return HomeLayoutChoices::fromJson(*json::parse(*storedLayout())).value_or(HomeLayoutChoices());
    }

    std::unique_ptr<HomeModel> model = newModel();
};

TEST_F(HomeLayoutTest, TheTilesFlowInOrderAndTheirPlacesAreSaved) {
    EXPECT_EQ(model->settlement().placements,
              (std::vector<TilePlacement>{{"a", 0, 0, 0, TileSize::oneByOne},
                                          {"b", 0, 1, 0, TileSize::oneByOne},
                                          {"c", 0, 0, 1, TileSize::oneByOne},
                                          {"d", 0, 1, 1, TileSize::oneByOne}}));
    EXPECT_EQ(saved().spots.at("d"), (TileSpot{0, 1, 1}));
    EXPECT_EQ(saved().autoSizes.size(), 4u);
}

TEST_F(HomeLayoutTest, DroppingOnATileOfTheSameSizeSwapsTheTwo) {
    model->pin("b", 0, 0, 0, 500);
    EXPECT_EQ(at("b"), (TilePlacement{"b", 0, 0, 0, TileSize::oneByOne}));
    EXPECT_EQ(at("a"), (TilePlacement{"a", 0, 1, 0, TileSize::oneByOne})) << "a took b's old place";
    model->pin("a", 0, 1, 1, 1000);
    EXPECT_EQ(at("a"), (TilePlacement{"a", 0, 1, 1, TileSize::oneByOne}));
    EXPECT_EQ(at("d"), (TilePlacement{"d", 0, 1, 0, TileSize::oneByOne})) << "d took a's old place";
    EXPECT_EQ(model->layout().spots.at("d"), (TileSpot{0, 1, 0}));
    EXPECT_EQ(model->layout().pins.at("a"), (TilePin{0, 1, 1, 1000}));

    // b, pinned where a now lands, is swapped too: its pin moves to a's place, one older.
    model->pin("a", 0, 0, 0, 2000);
    EXPECT_EQ(model->layout().pins.at("b"), (TilePin{0, 1, 1, 1999}));
    EXPECT_EQ(at("b"), (TilePlacement{"b", 0, 1, 1, TileSize::oneByOne}));
    EXPECT_EQ(saved(), model->layout());
}

TEST_F(HomeLayoutTest, ADropThatCoversTwoTilesOrAnotherSizeSwapsNothingAndKeepsThePlaceAsGiven) {
    model->resize("d", TileSize::twoByTwo, 0, 0, 1);
    ASSERT_EQ(at("d"), (TilePlacement{"d", 0, 0, 1, TileSize::twoByTwo}));
    model->pin("d", 0, 0, 0, 3000);
    for (const char* covered : {"a", "b"}) {
        EXPECT_NE(model->layout().spots.at(covered), (TileSpot{0, 0, 1})) << "two covered tiles: " << covered;
    }
    EXPECT_EQ(at("d"), (TilePlacement{"d", 0, 0, 0, TileSize::twoByTwo}));

    const auto smallOne = at("a");
    model->pin("a", 0, 0, 0, 3500);
    EXPECT_NE(model->layout().spots.at("d"), (TileSpot{smallOne.page, smallOne.column, smallOne.row}))
        << "a tile of another size is not swapped";

    model->pin("c", 0, 7, 9, 4000);
    EXPECT_EQ(model->layout().pins.at("c"), (TilePin{0, 7, 9, 4000})) << "stored unclamped";
    model->pin("gone", 1, 0, 0, 5000);
    EXPECT_EQ(saved().pins.at("gone"), (TilePin{1, 0, 0, 5000}))
        << "a tile without a place is pinned all the same";
}

TEST_F(HomeLayoutTest, UnpinningKeepsTheTileWhereItStandsWithItsSizeChosen) {
    const auto before = storedLayout();
    model->unpin("a");
    EXPECT_EQ(storedLayout(), before) << "a tile that is not pinned changes nothing";

    model->pin("c", 0, 1, 0, 1000);
    const auto pinnedAt = at("c");
    model->unpin("c");
    EXPECT_FALSE(model->isPinned("c"));
    EXPECT_EQ(at("c"), pinnedAt);
    EXPECT_EQ(saved().sizes.at("c"), TileSize::oneByOne);
    EXPECT_EQ(saved().spots.at("c"), (TileSpot{0, 1, 0}));
}

TEST_F(HomeLayoutTest, AResizePreviewChangesNothingAndTheResizeLandsWhereItShowed) {
    const auto before = model->layout();
    const auto preview = model->previewResize("b", TileSize::fullPage, 0, 0, 0);
    EXPECT_EQ(model->layout(), before);
    model->resize("b", TileSize::fullPage, 0, 0, 0);
    EXPECT_EQ(model->settlement().placements, preview);
    EXPECT_EQ(at("b").size, TileSize::fullPage);
    EXPECT_EQ(saved(), model->layout());

    // A new model over the same preferences places the tiles the same way.
    auto again = newModel();
    loadFromCache(*again);
    EXPECT_EQ(again->settlement(), model->settlement());
}

TEST_F(HomeLayoutTest, SettlingBeforeTheFirstLoadWritesNothing) {
    ASSERT_TRUE(preferences.reset());
    auto fresh = newModel();
    const auto written = storedLayout();
    fresh->settleAndSave();
    EXPECT_EQ(storedLayout(), written);
    EXPECT_FALSE(fresh->loaded());
}

} // namespace
} // namespace orvi::testing
