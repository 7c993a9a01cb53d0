#include "OrviPlatform/Barcode/QRCodeImage.h"

#include <gtest/gtest.h>

#include <string>

using namespace orvi;

namespace {

// Side of a code of a version: 17 modules plus 4 per version.
int side(int version) {
    return 17 + 4 * version;
}

TEST(QRCodeImage, GivesOnePixelPerModuleInBlackAndWhite) {
    const auto image = QRCodeImage::make("https://orvi.test/invite/abc");
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width(), image->height());
    EXPECT_EQ(image->width(), side(3)); // 28 bytes: version 2 holds 26 at level M
    for (int y = 0; y < image->height(); ++y) {
        for (int x = 0; x < image->width(); ++x) {
            const QRgb pixel = image->pixel(x, y);
            ASSERT_TRUE(pixel == qRgb(0, 0, 0) || pixel == qRgb(255, 255, 255)) << x << "," << y;
        }
    }
    // The finder pattern's dark corner module and the light ring inside it: no quiet zone around.
    EXPECT_EQ(image->pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(image->pixel(1, 1), qRgb(255, 255, 255));
}

// 2331 bytes are what the largest code holds at level M; a lower level would hold more, a higher one less.
TEST(QRCodeImage, HoldsExactlyTheBytesOfTheLargestLevelMCode) {
    const auto largest = QRCodeImage::make(std::string(QRCodeImage::maxBytes, 'a'));
    ASSERT_TRUE(largest);
    EXPECT_EQ(largest->width(), side(40));
    EXPECT_FALSE(QRCodeImage::make(std::string(QRCodeImage::maxBytes + 1, 'a')));
    EXPECT_EQ(QRCodeImage::make(std::string(15, 'a'))->width(), side(2)); // level L would fit 17 in version 1
}

} // namespace
