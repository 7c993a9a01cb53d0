#include "OrviCore/Fill/StickerCutMask.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

using namespace orvi;
using Point = StickerCutMask::Point;

namespace {

// A photo whose every pixel has its own opaque colour (red = x, green = y), with a transparent
// top-left corner pixel.
PixelSurface photo(int width, int height) {
    PixelSurface surface = *PixelSurface::make(width, height);
    std::span<uint8_t> bytes = surface.bytes();
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(bytes.data() + y * surface.stride());
        for (int x = 0; x < width; ++x) {
            row[x] = (x == 0 && y == 0) ? 0u
                                        : 0xFF000000u | static_cast<uint32_t>(x) << 16 |
                                              static_cast<uint32_t>(y) << 8 | 0x40;
        }
    }
    surface.markDirty();
    return surface;
}

StickerCutMask cutMask(int width = 8, int height = 6) {
    return *StickerCutMask::make(photo(width, height));
}

// The mask drawn as rows of '#' (kept), '.' (cut) and '+' (partly kept).
std::string drawn(const StickerCutMask& mask) {
    std::string text = "\n";
    for (int64_t i = 0; i < mask.width() * mask.height(); ++i) {
        const uint8_t m = mask.mask()[static_cast<size_t>(i)];
        text += m == 255 ? '#' : m == 0 ? '.' : '+';
        if ((i + 1) % mask.width() == 0) {
            text += '\n';
        }
    }
    return text;
}

} // namespace

TEST(StickerCutMask, MakeCopiesThePhotoAsPremultipliedRGBAAndKeepsEverything) {
    const StickerCutMask mask = cutMask(8, 6);
    EXPECT_EQ(mask.width(), 8);
    EXPECT_EQ(mask.height(), 6);
    ASSERT_EQ(mask.pixels().size(), 8u * 6 * 4);
    const size_t at = 4 * (3 + 2 * 8);
    EXPECT_EQ((std::vector<uint8_t>(mask.pixels().begin() + at, mask.pixels().begin() + at + 4)),
              (std::vector<uint8_t>{3, 2, 0x40, 255}));
    EXPECT_TRUE(std::ranges::all_of(mask.mask(), [](uint8_t m) { return m == 255; }));
    EXPECT_FALSE(mask.canUndo());
    EXPECT_FALSE(mask.canRedo());
    EXPECT_EQ(mask.original()->pixel(3, 2), 0xFF030240u);

    EXPECT_TRUE(StickerCutMask::make(*PixelSurface::make(1024, 1)).has_value());
    EXPECT_FALSE(StickerCutMask::make(*PixelSurface::make(1025, 4)).has_value());
    EXPECT_FALSE(StickerCutMask::make(*PixelSurface::make(4, 1025)).has_value());
}

TEST(StickerCutMask, HistoryKeepsTwelveMasksAndRedoUntilTheNextCheckpoint) {
    StickerCutMask mask = cutMask(4, 1);
    const std::vector<uint8_t> firstSaved = mask.mask();
    for (int i = 0; i < 13; ++i) {
        mask.checkpoint();
        mask.paint({0.5, 0.5}, {0.5, 0.5}, 0, i % 2 == 1); // toggles pixel 0
        mask.paint({3.5, 0.5}, {3.5, 0.5}, 0, false);
    }
    EXPECT_EQ(mask.history().size(), 12u);
    EXPECT_NE(mask.history().front(), firstSaved);

    StickerCutMask same = mask;
    same.redo();
    EXPECT_EQ(same, mask); // nothing to redo

    const std::vector<uint8_t> now = mask.mask();
    mask.undo();
    EXPECT_NE(mask.mask(), now);
    EXPECT_TRUE(mask.canRedo());
    mask.redo();
    EXPECT_EQ(mask.mask(), now);
    mask.undo();
    mask.checkpoint();
    EXPECT_FALSE(mask.canRedo());

    StickerCutMask fresh = cutMask(4, 1);
    fresh.undo();
    fresh.withdraw();
    EXPECT_EQ(fresh, cutMask(4, 1));
}

TEST(StickerCutMask, WithdrawTakesBackACheckpointAndKeepsRedo) {
    StickerCutMask mask = cutMask(4, 1);
    mask.checkpoint();
    mask.paint({0.5, 0.5}, {0.5, 0.5}, 0, false);
    mask.undo();
    ASSERT_TRUE(mask.canRedo());
    mask.checkpoint(); // forgets redo
    mask.withdraw();
    EXPECT_FALSE(mask.canUndo());
    EXPECT_EQ(mask.mask(), std::vector<uint8_t>(4, 255));

    StickerCutMask again = cutMask(4, 1);
    again.checkpoint();
    again.paint({0.5, 0.5}, {0.5, 0.5}, 0, false);
    again.checkpoint();
    again.undo();
    again.withdraw(); // the first checkpoint becomes current; the redo stays
    EXPECT_EQ(again.mask(), std::vector<uint8_t>(4, 255));
    EXPECT_TRUE(again.canRedo());

    again.paint({1.5, 0.5}, {1.5, 0.5}, 0, false);
    again.reset();
    EXPECT_EQ(again.mask(), std::vector<uint8_t>(4, 255));
    EXPECT_TRUE(again.canUndo());
    EXPECT_FALSE(again.canRedo());
}

TEST(StickerCutMask, AutomaticTakesOneFiniteValueAPixel) {
    StickerCutMask mask = cutMask(4, 1);
    const StickerCutMask before = mask;
    mask.automatic(std::vector<float>{0.5f, 0.5f, 0.5f});
    mask.automatic(std::vector<float>{0.5f, std::nanf(""), 0.5f, 0.5f});
    mask.automatic(std::vector<float>{0.5f, std::numeric_limits<float>::infinity(), 0.5f, 0.5f});
    EXPECT_EQ(mask, before);

    mask.automatic(std::vector<float>{-0.2f, 0.5f, 1.7f, 0.002f});
    EXPECT_EQ(mask.mask(), (std::vector<uint8_t>{0, 128, 255, 1}));
    EXPECT_EQ(mask.history().size(), 1u);
}

TEST(StickerCutMask, CutKeepsExactlyThePixelsInsideTheOutline) {
    StickerCutMask mask = cutMask(8, 6);
    mask.paint({3.5, 3.5}, {3.5, 3.5}, 0, false); // erased before the cut, inside it: kept again
    const StickerCutMask before = mask;
    mask.cut(std::vector<Point>{{2, 2}, {5, 2}});
    mask.cut(std::vector<Point>{{2, 2}, {5, 2}, {std::nan(""), 5}});
    EXPECT_EQ(mask, before);

    mask.cut(std::vector<Point>{{2, 2}, {5, 2}, {5, 5}, {2, 5}});
    EXPECT_EQ(drawn(mask), "\n"
                           "........\n"
                           "........\n"
                           "..###...\n"
                           "..###...\n"
                           "..###...\n"
                           "........\n");
    EXPECT_FALSE(mask.canUndo());

    // A bow tie reaching past both sides: even-odd, clamped into each row. Its lobes cover the
    // middle rows' ends only (crossings at x = 2.67 and 5.33 on row 2).
    mask.cut(std::vector<Point>{{-4, 0}, {12, 6}, {12, 0}, {-4, 6}});
    EXPECT_EQ(drawn(mask), "\n"
                           "........\n"
                           "........\n"
                           "###..###\n"
                           "###..###\n"
                           "........\n"
                           "........\n");
}

TEST(StickerCutMask, BrushStampsDiscsAlongTheSweep) {
    StickerCutMask mask = cutMask(8, 6);
    mask.paint({4, 3}, {4, 3}, 1.6, false);
    EXPECT_EQ(drawn(mask), "\n"
                           "########\n"
                           "###..###\n"
                           "##....##\n"
                           "##....##\n"
                           "###..###\n"
                           "########\n");
    mask.paint({1.5, 0.5}, {6.5, 0.5}, 0.6, false); // six stamps a pixel apart
    mask.paint({3.5, 2.5}, {3.5, 2.5}, 0, true);    // exactly on a centre: that pixel alone
    mask.paint({5.4, 4.5}, {5.4, 4.5}, 0, false);   // off every centre: nothing
    EXPECT_EQ(drawn(mask), "\n"
                           "#......#\n"
                           "###..###\n"
                           "##.#..##\n"
                           "##....##\n"
                           "###..###\n"
                           "########\n");
}

TEST(StickerCutMask, BrushSweepsFromFarAwayAndIgnoresNonFiniteInputOrANegativeRadius) {
    StickerCutMask mask = cutMask(8, 6);
    // Two million stamps, of which only those over the photo are visited.
    mask.paint({-1e6, 5.5}, {1e6, 5.5}, 0.5, false);
    EXPECT_EQ(drawn(mask), "\n"
                           "########\n"
                           "########\n"
                           "########\n"
                           "########\n"
                           "########\n"
                           "........\n");
    const StickerCutMask before = mask;
    const double nan = std::nan("");
    const double infinity = std::numeric_limits<double>::infinity();
    mask.paint({nan, 1}, {1, 1}, 2, false);
    mask.paint({1, 1}, {1, infinity}, 2, false);
    mask.paint({1, 1}, {1, 1}, infinity, false);
    mask.paint({-1e300, 1}, {1e300, 1}, 2, false);
    // A pixel centre 0.3 from the stamp lies within the square of a radius of -0.4.
    mask.paint({1.2, 1.5}, {1.2, 1.5}, -0.4, false);
    EXPECT_EQ(mask, before);
}

TEST(StickerCutMask, FourQuarterTurnsGiveEverythingBack) {
    StickerCutMask mask = cutMask(3, 2);
    mask.checkpoint();
    mask.paint({0.5, 0.5}, {0.5, 0.5}, 0, false);
    mask.checkpoint();
    mask.paint({2.5, 0.5}, {2.5, 0.5}, 0, false);
    mask.undo();
    const StickerCutMask before = mask;

    mask.rotateClockwise();
    EXPECT_EQ(mask.width(), 2);
    EXPECT_EQ(mask.height(), 3);
    // (x, y) goes to (H − 1 − y, x): the erased (0, 0) lands top right, its colour with it.
    EXPECT_EQ(drawn(mask), "\n"
                           "#.\n"
                           "##\n"
                           "##\n");
    EXPECT_EQ(mask.original()->pixel(0, 2), 0xFF020140u); // was (2, 1)
    EXPECT_EQ(mask.undone().front()[1 + 2 * 2], 0);       // the redo mask turned too: (2, 0) -> (1, 2)
    mask.redo();
    mask.undo();
    for (int turn = 0; turn < 3; ++turn) {
        mask.rotateClockwise();
    }
    EXPECT_EQ(mask, before);
}

TEST(StickerCutMask, ImageAppliesTheMaskAndTrimsToVisiblePixels) {
    StickerCutMask mask = cutMask(8, 6);
    mask.automatic(std::vector<float>(48, 0.0f));
    EXPECT_FALSE(mask.image(true).has_value());
    const std::optional<PixelSurface> clear = mask.image(false);
    ASSERT_TRUE(clear.has_value());
    EXPECT_EQ(clear->width(), 8);
    EXPECT_EQ(clear->height(), 6);
    EXPECT_TRUE(std::ranges::all_of(clear->bytes(), [](uint8_t b) { return b == 0; }));

    // Half of pixel (3, 2) and all of (5, 4) kept: a 3 × 3 crop, colours scaled down with alpha.
    std::vector<float> subject(48, 0.0f);
    subject[3 + 2 * 8] = 0.5f;
    subject[5 + 4 * 8] = 1;
    mask.automatic(subject);
    const std::optional<PixelSurface> trimmed = mask.image(true);
    ASSERT_TRUE(trimmed.has_value());
    EXPECT_EQ(trimmed->width(), 3);
    EXPECT_EQ(trimmed->height(), 3);
    EXPECT_EQ(trimmed->pixel(0, 0), 0x80010120u); // floor(b × 128 / 255) of 0xFF030240
    EXPECT_EQ(trimmed->pixel(2, 2), 0xFF050440u);
    EXPECT_EQ(trimmed->pixel(1, 1), 0u);

    // The photo's own transparent corner is trimmed away like a cut pixel.
    const std::optional<PixelSurface> whole = cutMask(8, 6).image(true);
    ASSERT_TRUE(whole.has_value());
    EXPECT_EQ(whole->width(), 8); // row 0 still has pixels from x = 1
    StickerCutMask corner = cutMask(8, 6);
    corner.cut(std::vector<Point>{{0, 0}, {1, 0}, {1, 1}, {0, 1}}); // keeps only the transparent pixel
    EXPECT_FALSE(corner.image(true).has_value());
}
