#include "tests/Orvi/NewNote/StickerLibrary/StickerLibraryTesting.h"

#include "Orvi/NewNote/StickerStudio/StickerLibrarySheet.h"
#include "OrviPlatform/Resources/Localization.h"
#include "OrviPlatform/UI/Accessibility.h"
#include "OrviPlatform/UI/Overlays.h"

#include <QAbstractButton>

using namespace orvi;
using namespace orvi::testing;

namespace {

// The sheet over Alice's real library, against the development backend.
class StickerSheetTest : public StickerLibraryTest {
  protected:
    void TearDown() override {
        // A pass the sheet started (a delete's) ends first: its request would wait for ever once the
        // network manager has gone.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !library.isSyncing(); }, 10000));
        window.reset();
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        StickerLibraryTest::TearDown();
    }
    StickerLibrarySheet& open(StickerLibraryStore* store) {
        window = std::make_unique<QWidget>();
        window->resize(390, 700);
        sheet = new StickerLibrarySheet(store,
                                        {.create = [this] { ++creates; },
                                         .use = [this](std::vector<uint8_t> png) { used.push_back(png); }},
                                        window.get());
        sheet->resize(390, 700);
        window->show();
        return *sheet;
    }
    // Waits for the listing, the pass and the second listing.
    void listed() {
        EXPECT_TRUE(QTest::qWaitFor([&] { return sheet->model().rows() && !library.isSyncing(); }, 10000));
        QTest::qWait(50);
    }
    std::vector<StickerTile*> tiles() const {
        std::vector<StickerTile*> shown;
        for (auto* tile : sheet->findChildren<StickerTile*>()) {
            shown.push_back(tile);
        }
        return shown;
    }
    bool visible(const QString& id) const {
        auto* widget = sheet->findChild<QWidget*>(id);
        return widget && widget->isVisibleTo(sheet);
    }
    void confirm(const QString& id) {
        auto* button = window->findChild<QAbstractButton*>(id);
        ASSERT_NE(button, nullptr) << id.toStdString();
        button->click();
        QCoreApplication::processEvents();
    }

    std::unique_ptr<QWidget> window;
    StickerLibrarySheet* sheet = nullptr;
    int creates = 0;
    std::vector<std::vector<uint8_t>> used;
};

} // namespace

TEST_F(StickerSheetTest, AnEmptyOrUnreadableLibraryShowsTheEmptyStateWithoutAFailure) {
    open(nullptr);
    EXPECT_EQ(sheet->model().rows(), std::vector<SavedStickerEntry>{});
    EXPECT_TRUE(visible("stickers.empty"));
    sheet->findChild<QAbstractButton*>("stickers.empty.create")->click();
    sheet->findChild<QAbstractButton*>("stickers.create")->click();
    EXPECT_EQ(creates, 2);

    ASSERT_TRUE(files.write("not json", StickerLibraryStore::indexName, FileStore::Area::stickerLibrary));
    open(&library);
    EXPECT_TRUE(visible("stickers.loading"));
    listed();
    EXPECT_TRUE(visible("stickers.empty"));
    EXPECT_FALSE(visible("stickers.failed"));
}

TEST_F(StickerSheetTest, AStickerThePassBringsInShowsAndATapUsesItsPicture) {
    const auto png = solidPNG(40, 30, 0xFF00AA00);
    savedElsewhere("from-elsewhere", uploaded(png));
    open(&library);
    listed();
    ASSERT_EQ(tiles().size(), 1u);
    StickerTile* tile = tiles()[0];
    EXPECT_EQ(tile->entry().id, "from-elsewhere");
    EXPECT_TRUE(QTest::qWaitFor([&] { return tile->loaded(); }));
    ASSERT_TRUE(tile->image().has_value());
    EXPECT_LE(tile->image()->width(), StickerTile::thumbnailSide);
    tile->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !used.empty(); }));
    EXPECT_EQ(std::string(used[0].begin(), used[0].end()), *pngData("from-elsewhere"));
    EXPECT_FALSE(visible("stickers.failed"));
}

TEST_F(StickerSheetTest, APictureNeitherHereNorOnTheServerLeavesABlankTileAndATapFails) {
    writeIndex({{.id = "lost", .mediaID = "no-such-media", .createdAt = 5}});
    // The server's list cannot be had, so the pass leaves the entry as it is.
    server.addFault(R"({"method":"GET","path":"/api/v1/me/stickers","action":"STATUS","status":503})");
    open(&library);
    listed();
    ASSERT_EQ(tiles().size(), 1u);
    StickerTile* tile = tiles()[0];
    EXPECT_TRUE(QTest::qWaitFor([&] { return tile->loaded(); }, 10000));
    EXPECT_FALSE(tile->image().has_value());
    tile->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return sheet->model().failed(); }, 10000));
    EXPECT_TRUE(visible("stickers.failed"));
    EXPECT_TRUE(used.empty());
}

TEST_F(StickerSheetTest, ADeleteAsksFirstAndOnlyAConfirmedOneRemovesTheTile) {
    added(1000);
    const auto kept = added(2000);
    open(&library);
    listed();
    ASSERT_EQ(tiles().size(), 2u);
    ASSERT_TRUE(accessibility::perform(tiles()[0], localized("sticker_delete")));
    EXPECT_EQ(sheet->model().deleting(), kept.id);
    confirm("stickers.delete.cancel");
    EXPECT_EQ(sheet->model().deleting(), std::nullopt);
    EXPECT_EQ(tiles().size(), 2u);

    tiles()[0]->askDelete();
    confirm("stickers.delete.confirm");
    EXPECT_TRUE(QTest::qWaitFor([&] { return tiles().size() == 1u; }));
    EXPECT_NE(tiles()[0]->entry().id, kept.id);
    EXPECT_TRUE(index()[1].deleted);
    EXPECT_FALSE(visible("stickers.failed"));
}
