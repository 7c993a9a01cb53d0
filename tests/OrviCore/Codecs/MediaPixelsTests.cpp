#include "OrviCore/Codecs/MediaPixels.h"

#include <gtest/gtest.h>

#include <vector>

using namespace orvi;

TEST(MediaPixelsTest, Unpremultiply) {
    std::vector<uint8_t> pixels = {64, 32, 0, 128, 10, 10, 10, 0, 200, 0, 0, 100, 9, 8, 7, 255};
    MediaPixels::unpremultiply(pixels);
    EXPECT_EQ(pixels, (std::vector<uint8_t>{128, 64, 0, 128, 10, 10, 10, 0, 255, 0, 0, 100, 9, 8, 7, 255}));
}

TEST(MediaPixelsTest, PaintedPixelsAreStraightRGBARowsTopDown) {
    const auto pixels = MediaPixels::paintedPixels(2, 2, [](DrawingContext& context, double width, double) {
        context.setFillColour({1, 0, 0, 0.5});
        context.fillRect({0, 0, width, 1});
    });
    ASSERT_TRUE(pixels);
    ASSERT_EQ(pixels->size(), 16u);
    EXPECT_EQ((*pixels)[0], 255);
    EXPECT_EQ((*pixels)[1], 0);
    EXPECT_NEAR((*pixels)[3], 128, 1);
    EXPECT_EQ((std::vector<uint8_t>(pixels->begin() + 8, pixels->end())), std::vector<uint8_t>(8, 0));
    EXPECT_FALSE(MediaPixels::paintedPixels(0, 2, [](DrawingContext&, double, double) {}));
}

TEST(MediaPixelsTest, ImagePixelsDrawThePictureAtItsOwnSize) {
    PixelSurface picture = *PixelSurface::make(1, 2);
    {
        DrawingContext context(picture);
        context.setFillColour({0, 0, 1, 1});
        context.fillRect({0, 1, 1, 1});
    }
    const auto pixels = MediaPixels::imagePixels(1, 2, picture);
    ASSERT_TRUE(pixels);
    EXPECT_EQ(*pixels, (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 255, 255}));
}
