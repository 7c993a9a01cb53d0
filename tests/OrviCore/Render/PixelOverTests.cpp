#include "OrviCore/Render/PixelOver.h"

#include <gtest/gtest.h>

#include <cstdint>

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
