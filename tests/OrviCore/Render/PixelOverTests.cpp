#include "OrviCore/Render/PixelOver.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace orvi;

// The shortcut for opaque paint must give "over"'s pixels exactly: no channel of its plain sum may
// carry into the next.
TEST(PixelOverTest, OpaquePaintGivesOversPixelsAtEveryCoverage) {
    const uint32_t sources[] = {0xFF000000u, 0xFFFFFFFFu, 0xFF2050C0u, 0xFFFF0080u};
    for (const uint32_t source : sources) {
        for (uint32_t alpha = 0; alpha <= 255; ++alpha) {
            // Premultiplied channels run from nothing to the alpha.
            for (const uint32_t channel : {0u, alpha / 3, alpha}) {
                const uint32_t below = alpha << 24 | channel << 16 | (alpha - channel) << 8 | alpha;
                for (uint32_t coverage = 0; coverage <= 255; ++coverage) {
                    uint32_t expected = below;
                    PixelOver::over(expected, source, coverage);
                    uint32_t pixel = below;
                    PixelOver::overOpaque(pixel, source, coverage);
                    ASSERT_EQ(pixel, expected) << std::hex << source << " " << below << " " << coverage;
                }
            }
        }
    }
    for (uint32_t alpha = 0; alpha <= 255; ++alpha) {
        for (uint32_t coverage = 0; coverage <= 255; ++coverage) {
            auto expected = static_cast<uint8_t>(alpha);
            PixelOver::overAlpha(expected, 255, coverage);
            auto pixel = static_cast<uint8_t>(alpha);
            PixelOver::overOpaque(pixel, 255, coverage);
            ASSERT_EQ(pixel, expected) << alpha << " " << coverage;
        }
    }
}

// A run, four pixels at a time and its last few one by one, must give "over"'s pixels exactly at every
// coverage, over every kind of pixel, and hold its sums at 255 as "over" does.
TEST(PixelOverTest, ARunGivesOversPixelsAtEveryCoverage) {
    const uint32_t sources[] = {0x80C03010u, 0xFF2050C0u, 0x10FFFFFFu, 0xB3B3B3B3u, 0x01000001u};
    for (const uint32_t source : sources) {
        for (uint32_t alpha = 0; alpha <= 255; alpha += 15) {
            // 259 pixels, so that the coverages 0 to 255 all fall on the four lanes and three go one by one.
            std::vector<uint32_t> pixels;
            std::vector<uint32_t> coverages;
            for (uint32_t i = 0; i < 259; ++i) {
                const uint32_t channel = (i * 37) % (alpha + 1);
                pixels.push_back(alpha << 24 | channel << 16 | (alpha - channel) << 8 |
                                 (i * 11) % (alpha + 1));
                coverages.push_back((i * 101) % 256);
            }
            std::vector<uint32_t> expected = pixels;
            for (size_t i = 0; i < expected.size(); ++i) {
                PixelOver::over(expected[i], source, coverages[i]);
            }
            PixelOver::overRun(pixels.data(), coverages.data(), pixels.size(), source);
            ASSERT_EQ(pixels, expected) << std::hex << source << " over alpha " << alpha;
        }
    }
}
