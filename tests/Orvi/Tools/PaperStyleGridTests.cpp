#include "Orvi/Tools/PaperStyleGrid.h"
#include "tests/Orvi/Tools/ToolsTesting.h"

#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace orvi {

namespace {

PaperPreset paper(std::string id, std::string kind, uint32_t version = 2) {
    return {.id = id,
            .version = version,
            .name = id,
            .kind = std::move(kind),
            .spacing = 0.05f,
            .lineWidth = 0.002f,
            .inkArgb = int32_t(0xFFBCBCBC)};
}

} // namespace

TEST(PaperGridLayout, AllRowsFitAtFullSizeOrShrinkAndScrollRowByRow) {
    // Eight styles on 390 × 300: three rows of 92 with samples of 68, all shown.
    const auto eight = PaperGridLayout::of(8, 390, 300);
    EXPECT_EQ(eight.rows, 3);
    EXPECT_EQ(eight.visible, 3);
    EXPECT_DOUBLE_EQ(eight.column, 122);
    EXPECT_DOUBLE_EQ(eight.rowHeight, 92);
    EXPECT_DOUBLE_EQ(eight.sample, 68);
    EXPECT_FALSE(eight.scrolls);
    const auto tall = PaperGridLayout::of(4, 390, 800);
    EXPECT_EQ(tall.visible, 2);
    EXPECT_DOUBLE_EQ(tall.sample, 122);
    EXPECT_DOUBLE_EQ(tall.scrollHeight, 2 * 146 + 12);
    const auto short_ = PaperGridLayout::of(12, 390, 150);
    EXPECT_EQ(short_.visible, 1);
    EXPECT_TRUE(short_.scrolls);
    EXPECT_EQ(PaperGridLayout::of(0, 390, 300).rows, 1);
}

TEST(PaperTextures, AreRenderedOncePerStyleVersionAndColourWithTheOldParchmentBase) {
    PaperTextures textures;
    const auto& first = textures.texture(paper("ruled", "ruled"), 0xFFFFFFFF);
    EXPECT_EQ(&textures.texture(paper("ruled", "ruled"), 0xFFFFFFFF), &first);
    EXPECT_NE(&textures.texture(paper("ruled", "ruled"), 0xFF000000), &first);
    EXPECT_EQ(first.size(), QSize(240, 240));
    const auto& parchment = textures.texture(paper("old", "parchment", 1), 0xFF101010);
    EXPECT_NE(parchment.pixelColor(0, 0), QColor(0x10, 0x10, 0x10));
}

TEST(PaperStyleGrid, ShowsTheLinesAndDotsOfEveryPatternAtSampleSize) {
    QTemporaryDir folder;
    auto packs = DrawingPacks::make(
        DrawingCatalog::builtIn(), std::nullopt,
        FileStore(folder.filePath("d").toStdString(), folder.filePath("c").toStdString()),
        [] { return std::string("en"); }, [] { return int64_t(0); });
    PaperStyleGrid grid(
        packs, 0xFFFFFFFF, std::nullopt, [](std::optional<std::string>) {}, [] {});
    // Short enough that the samples shrink.
    grid.resize(390, 260);
    grid.setAttribute(Qt::WA_DontShowOnScreen);
    grid.show();
    testing::settle();
    const int side = int(grid.gridLayout().sample);
    ASSERT_LE(side, 70);
    for (const PaperPreset& style : packs->catalog().papers) {
        if (style.kind != "ruled" && style.kind != "grid" && style.kind != "dots") {
            continue;
        }
        auto* cell = grid.findChild<QWidget*>(QString::fromStdString("new-note.paper-style." + style.id));
        ASSERT_NE(cell, nullptr) << style.id;
        // The inside of the sample, clear of its outline.
        const QImage sample =
            cell->grab(QRect((cell->width() - side) / 2 + 12, 12, side - 24, side - 24)).toImage();
        int darkest = 255;
        for (int y = 0; y < sample.height(); ++y) {
            for (int x = 0; x < sample.width(); ++x) {
                darkest = std::min(darkest, qGray(sample.pixel(x, y)));
            }
        }
        EXPECT_LT(darkest, 235) << style.id;
    }
}

} // namespace orvi
