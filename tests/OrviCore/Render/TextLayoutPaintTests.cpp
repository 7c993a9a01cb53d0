#include "OrviCore/Drawing/Sticker.h"
#include "OrviCore/Render/DrawingContext.h"
#include "OrviCore/Render/PixelSurface.h"
#include "OrviCore/Render/TextLayout.h"
#include "tests/OrviCore/Render/RenderTesting.h"
#include "tests/OrviCore/Render/TextLayoutTesting.h"

#include <gtest/gtest.h>

#include <cmath>

namespace orvi {
namespace {

using namespace orvi::testing;
using RevisionWire::TextFont;

constexpr uint32_t ink = 0xFF1030C0;
constexpr uint32_t plate = 0xFFF0E060;
constexpr int side = 400;

Sticker textSticker(std::string text, TextFont font, std::optional<uint32_t> background, float width = 0.8f,
                    float rotation = 0) {
    return *Sticker::make("s", "u", "d", "", {0.5f, 0.5f}, width, rotation, 1,
                          WrittenText(std::move(text), font, ink, background), std::nullopt, std::nullopt);
}

PixelSurface painted(const Sticker& sticker, bool caret) {
    PixelSurface surface = *PixelSurface::make(side, side);
    DrawingContext context(surface);
    TextLayout::paint(context, sticker, side, side, caret);
    return surface;
}

// Where a point of the block (points at the design size, from its top left) lands on the canvas of
// an unrotated sticker centred on it.
struct Mapping {
    double scale;
    double originX;
    double originY;
    static Mapping of(const Sticker& sticker) {
        auto block = TextLayout::measure(sticker.text->text, sticker.text->font);
        const double scale = side * sticker.width / block->width;
        return {scale, side / 2.0 - block->width * scale / 2, side / 2.0 - block->height * scale / 2};
    }
    int x(double blockX) const { return static_cast<int>(std::floor(originX + blockX * scale)); }
    int y(double blockY) const { return static_cast<int>(std::floor(originY + blockY * scale)); }
};

class TextPainting : public ::testing::Test {
  protected:
    void SetUp() override { useBundledFaces(); }
};

TEST_F(TextPainting, EveryFacePaintsItsPlateLettersAndCaret) {
    for (TextFont font : RevisionWire::offeredTextFonts()) {
        SCOPED_TRACE(std::string(RevisionWire::fileName(font)));
        const Sticker sticker = textSticker("Hello Orvi", font, plate);
        const PixelSurface surface = painted(sticker, true);
        writeForViewing(
            surface,
            "text_" +
                std::string(RevisionWire::fileName(font)).substr(0, RevisionWire::fileName(font).size() - 4));

        auto block = TextLayout::measure("Hello Orvi", font);
        const Mapping map = Mapping::of(sticker);
        const TextLayout::Line& line = block->lines.back();
        const double areaX = (block->width - block->layoutWidth) / 2;
        const double areaY = TextLayout::paddingY;

        // The plate just inside its left edge, halfway down, and nothing outside it.
        EXPECT_TRUE(near(surface.pixel(map.x(4), side / 2), plate, 2));
        EXPECT_EQ(surface.pixel(map.x(-4), side / 2), 0u);
        // A corner of the plate is cut round.
        EXPECT_EQ(surface.pixel(map.x(2), map.y(2)), 0u);
        // The caret, midway down the last line.
        const double caretX = areaX + line.left + line.width + TextLayout::caretWidth / 2;
        EXPECT_TRUE(near(surface.pixel(map.x(caretX), map.y(areaY + (line.top + line.bottom) / 2)), ink, 2));
        // Ink of the letters between the line's left and the caret.
        int inked = 0;
        for (int y = map.y(areaY + line.top); y < map.y(areaY + line.bottom); ++y) {
            for (int x = map.x(areaX + line.left); x < map.x(areaX + line.left + line.width); ++x) {
                inked += near(surface.pixel(x, y), ink, 8) ? 1 : 0;
            }
        }
        EXPECT_GT(inked, 100);
    }
}

} // namespace
} // namespace orvi
