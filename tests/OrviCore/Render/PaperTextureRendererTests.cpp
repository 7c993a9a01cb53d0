#include "OrviCore/Render/PaperTextureRenderer.h"

#include "OrviCore/Drawing/DrawingCatalog.h"
#include "OrviCore/Drawing/PaperGrain.h"
#include "tests/OrviCore/Render/RenderTesting.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace orvi;
using namespace orvi::testing;

namespace {

PaperPreset preset(std::string kind, uint32_t version = 1, float spacing = 0.11f, float lineWidth = 0.002f) {
    return {"p", version, "Paper", std::move(kind), spacing, lineWidth, static_cast<int32_t>(0xFF0000FFu)};
}

// Rows whose middle pixel is mostly the ink's blue.
std::vector<int> inkedRows(const PixelSurface& surface, int x) {
    std::vector<int> rows;
    for (int y = 0; y < surface.height(); ++y) {
        const uint32_t pixel = surface.pixel(x, y);
        if (blueOf(pixel) > 128 && redOf(pixel) < 128) {
            rows.push_back(y);
        }
    }
    return rows;
}

} // namespace

TEST(PaperTextureRendererTest, Sizes) {
    const PaperPreset plain = preset("plain");
    EXPECT_TRUE(PaperTextureRenderer::render(plain, 0xFFFFFFFFu, 2048, 2048));
    EXPECT_FALSE(PaperTextureRenderer::render(plain, 0xFFFFFFFFu, 2049, 10));
    EXPECT_FALSE(PaperTextureRenderer::render(plain, 0xFFFFFFFFu, 10, 0));
    EXPECT_FALSE(PaperTextureRenderer::render(plain, 0xFFFFFFFFu, -1, 10));
}

TEST(PaperTextureRendererTest, PlainIsTheColourAlone) {
    const auto paper = PaperTextureRenderer::render(preset("plain"), 0xFF336699u, 30, 20);
    ASSERT_TRUE(paper);
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 30; ++x) {
            ASSERT_EQ(paper->pixel(x, y), 0xFF336699u);
        }
    }
}

TEST(PaperTextureRendererTest, ParchmentVersions) {
    EXPECT_EQ(PaperTextureRenderer::baseARGB(preset("parchment", 1), 0xFF112233u), 0xFFF2E2C2u);
    EXPECT_EQ(PaperTextureRenderer::baseARGB(preset("parchment", 2), 0xFF112233u), 0xFF112233u);
    EXPECT_EQ(PaperTextureRenderer::baseARGB(preset("ruled", 1), 0xFF112233u), 0xFF112233u);
    // Version 1: the old colour with noise only, every pixel within the noise's small shift.
    const auto old = PaperTextureRenderer::render(preset("parchment", 1), 0xFF000000u, 100, 100);
    ASSERT_TRUE(old);
    EXPECT_TRUE(near(old->pixel(0, 0), 0xFFF2E2C2u, 16));
    EXPECT_TRUE(near(old->pixel(50, 50), 0xFFF2E2C2u, 16));
    // Version 2: the corners darken, the middle keeps the tinted colour.
    const auto tinted = PaperTextureRenderer::render(preset("parchment", 2), 0xFFFFFFFFu, 100, 100);
    ASSERT_TRUE(tinted);
    EXPECT_LT(redOf(tinted->pixel(0, 0)) + 20, redOf(tinted->pixel(50, 50)));
    EXPECT_LT(blueOf(tinted->pixel(50, 50)), 255u - 10);
}

TEST(PaperTextureRendererTest, RuledLinesStartOneSpacingDown) {
    const auto paper =
        PaperTextureRenderer::render(preset("ruled", 1, 0.11f, 0.003f), 0xFFFFFFFFu, 1000, 1500);
    ASSERT_TRUE(paper);
    const std::vector<int> rows = inkedRows(*paper, 500);
    std::vector<int> starts;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (i == 0 || rows[i] != rows[i - 1] + 1) {
            starts.push_back(rows[i]);
        }
    }
    ASSERT_EQ(starts.size(), 13u);
    EXPECT_NEAR(starts.front(), 110 - 2, 1);
    EXPECT_NEAR(starts.back(), 1430 - 2, 1);
}

TEST(PaperTextureRendererTest, GridSpacingThatDividesTheWidthLeavesTheRightEdgeClear) {
    const auto paper = PaperTextureRenderer::render(preset("grid", 1, 0.125f, 0.004f), 0xFFFFFFFFu, 400, 400);
    ASSERT_TRUE(paper);
    EXPECT_EQ(paper->pixel(399, 10), 0xFFFFFFFFu);
    EXPECT_NE(paper->pixel(50, 10), 0xFFFFFFFFu);
    EXPECT_NE(paper->pixel(10, 50), 0xFFFFFFFFu);
}

TEST(PaperTextureRendererTest, DotsOfTheLineWidthAsRadius) {
    const auto paper =
        PaperTextureRenderer::render(preset("dots", 1, 0.11f, 0.0015f), 0xFFFFFFFFu, 1000, 400);
    ASSERT_TRUE(paper);
    EXPECT_NE(paper->pixel(110, 110), 0xFFFFFFFFu);
    EXPECT_NE(paper->pixel(220, 330), 0xFFFFFFFFu);
    EXPECT_EQ(paper->pixel(113, 110), 0xFFFFFFFFu);
    EXPECT_EQ(paper->pixel(165, 110), 0xFFFFFFFFu);
}

TEST(PaperTextureRendererTest, TheSameEveryTimeAndEveryBuiltInPaperForViewing) {
    const auto first = PaperTextureRenderer::render(preset("textured"), 0xFFFAF7F0u, 256, 200);
    const auto second = PaperTextureRenderer::render(preset("textured"), 0xFFFAF7F0u, 256, 200);
    ASSERT_TRUE(first && second);
    EXPECT_TRUE(std::ranges::equal(first->bytes(), second->bytes()));
    for (const PaperPreset& paper : DrawingCatalog::builtIn().papers) {
        const auto image = PaperTextureRenderer::render(paper, 0xFFFAF7F0u, 300, 400);
        ASSERT_TRUE(image) << paper.id;
        writeForViewing(*image, "paper-" + paper.id + "-v" + std::to_string(paper.version));
    }
}

// Each noise cell darkens or lightens the paper by the grain hash: single pixels below 600 pixels
// across, two-pixel cells from 1200.
TEST(PaperTextureRendererTest, NoiseCellsFollowTheGrainHash) {
    const auto over = [](uint32_t grey, bool dark) {
        const double alpha = dark ? 12 / 255.0 : 16 / 255.0;
        const double value = grey * (1 - alpha) + (dark ? 0 : 255 * alpha);
        const auto byte = static_cast<uint32_t>(value + 0.5);
        return 0xFF000000u | byte << 16 | byte << 8 | byte;
    };
    for (const auto& [width, cell] : {std::pair{300, 1}, std::pair{1300, 2}}) {
        const auto paper = PaperTextureRenderer::render(preset("textured"), 0xFF808080u, width, 40);
        ASSERT_TRUE(paper);
        for (int j = 0; j < 40 / cell; ++j) {
            for (int i = 0; i < 100; ++i) {
                const uint32_t expected = over(0x80, PaperGrain::value(i, j) < 0.5f);
                ASSERT_TRUE(near(paper->pixel(i * cell, j * cell), expected, 1)) << i << "," << j;
                ASSERT_EQ(paper->pixel(i * cell + cell - 1, j * cell + cell - 1),
                          paper->pixel(i * cell, j * cell));
            }
        }
    }
}
