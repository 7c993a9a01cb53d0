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

// Runs, four pixels at a time (eight where the processor has AVX2) and their last few one by one, must give
// "over"'s and "under"'s pixels exactly at every coverage, over and under every kind of pixel, holding their
// sums at 255 as they do.
TEST(PixelOverTest, RunsGiveOverAndUndersPixelsAtEveryCoverage) {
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
            const std::vector<uint8_t> coverageBytes(coverages.begin(), coverages.end());
            std::vector<uint32_t> over = pixels;
            std::vector<uint32_t> under = pixels;
            for (size_t i = 0; i < pixels.size(); ++i) {
                PixelOver::over(over[i], source, coverages[i]);
                PixelOver::under(under[i], source, coverages[i]);
            }
            std::vector<uint32_t> overRun = pixels;
            PixelOver::overRun(overRun.data(), coverages.data(), overRun.size(), source);
            EXPECT_EQ(overRun, over) << std::hex << source << " over alpha " << alpha;
            // The same with each coverage worked out as the run comes to it, from a column other than 0.
            std::vector<uint32_t> worked(5, 0x12345678u);
            worked.insert(worked.end(), pixels.begin(), pixels.end());
            PixelOver::overRunOf(worked.data(), 5, static_cast<int>(worked.size()), source,
                                 [&](int x) { return coverages[size_t(x - 5)]; });
            EXPECT_EQ(std::vector<uint32_t>(worked.begin() + 5, worked.end()), over)
                << std::hex << source << " worked-out over alpha " << alpha;
            EXPECT_EQ(worked[4], 0x12345678u);
#if defined(__x86_64__)
            if (__builtin_cpu_supports("avx2")) {
                std::vector<uint32_t> wide = pixels;
                PixelOver::overRunWide(wide.data(), coverages.data(), wide.size(), source);
                EXPECT_EQ(wide, over) << std::hex << source << " wide over alpha " << alpha;
            }
#endif
            std::vector<uint32_t> underRun = pixels;
            PixelOver::underRun(underRun.data(), coverageBytes.data(), underRun.size(), source);
            EXPECT_EQ(underRun, under) << std::hex << source << " under alpha " << alpha;
        }
    }
}
