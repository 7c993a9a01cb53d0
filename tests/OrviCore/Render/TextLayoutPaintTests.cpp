#include "OrviCore/Drawing/Sticker.h"
#include "OrviCore/Render/DrawingContext.h"
#include "OrviCore/Render/PixelSurface.h"
#include "OrviCore/Render/TextLayout.h"
#include "tests/OrviCore/Render/RenderTesting.h"
#include "tests/OrviCore/Render/TextLayoutTesting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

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
    void SetUp() override { ASSERT_TRUE(useBundledFaces()); }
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

// Rows of the surface holding the ink colour: how many pixels each.
std::vector<int> inkPerRow(const PixelSurface& surface) {
    std::vector<int> rows(side, 0);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            rows[y] += near(surface.pixel(x, y), ink, 8) ? 1 : 0;
        }
    }
    return rows;
}

TEST_F(TextPainting, LettersComeOutUpright) {
    // A T's bar is its top: the fullest row of ink lies in the upper fifth of the ink.
    const std::vector<int> rows =
        inkPerRow(painted(textSticker("T", TextFont::classic, std::nullopt, 0.5f), false));
    const auto first = std::find_if(rows.begin(), rows.end(), [](int n) { return n > 0; }) - rows.begin();
    const auto last = rows.rend() - std::find_if(rows.rbegin(), rows.rend(), [](int n) { return n > 0; });
    const auto fullest = std::max_element(rows.begin(), rows.end()) - rows.begin();
    ASSERT_GT(last - first, 20);
    EXPECT_LT(fullest - first, (last - first) / 5);
}

TEST_F(TextPainting, AnEmptyTextPaintsItsPlateAndACaretInTheMiddle) {
    const Sticker sticker = textSticker("", TextFont::classic, plate, 0.5f);
    const PixelSurface surface = painted(sticker, true);
    const Mapping map = Mapping::of(sticker);
    auto block = TextLayout::measure("", TextFont::classic);
    const double caretLeft = (86 - 1) / 2.0 + 0.5; // half the layout width of 1, in an 86-wide block
    const int middle = map.y(block->height / 2);
    EXPECT_TRUE(near(surface.pixel(map.x(caretLeft + 3), middle), ink, 2));
    EXPECT_TRUE(near(surface.pixel(map.x(caretLeft - 4), middle), plate, 2));
    EXPECT_TRUE(near(surface.pixel(map.x(caretLeft + 10), middle), plate, 2));
    // Without the caret, only the plate.
    const PixelSurface bare = painted(sticker, false);
    EXPECT_TRUE(near(bare.pixel(map.x(caretLeft + 3), middle), plate, 2));
}

TEST_F(TextPainting, NothingIsDrawnWithoutTextOrWithoutASize) {
    const auto blank = [](const PixelSurface& surface) {
        return std::ranges::all_of(surface.bytes(), [](uint8_t byte) { return byte == 0; });
    };
    Sticker sticker = textSticker("Hi", TextFont::classic, plate);
    sticker.width = 0;
    EXPECT_TRUE(blank(painted(sticker, true)));
    sticker.width = 0.5f;
    sticker.text.reset();
    EXPECT_TRUE(blank(painted(sticker, true)));
}

TEST_F(TextPainting, TheStickerTurnsAboutItsCentre) {
    const Sticker level = textSticker("Hello there", TextFont::classic, plate, 0.6f);
    const Sticker turned = textSticker("Hello there", TextFont::classic, plate, 0.6f, 90);
    const PixelSurface surface = painted(turned, false);
    writeForViewing(surface, "text_turned");
    const Mapping map = Mapping::of(level);
    const int reach = side / 2 - map.x(10); // half the plate's width, a little inside
    // A quarter turn: the plate reaches up and down, not sideways.
    EXPECT_TRUE(near(surface.pixel(side / 2 + 2, side / 2 - reach), plate, 2));
    EXPECT_TRUE(near(surface.pixel(side / 2 + 2, side / 2 + reach), plate, 2));
    EXPECT_EQ(surface.pixel(side / 2 - reach, side / 2), 0u);
}

TEST_F(TextPainting, EmojiKeepTheirOwnColours) {
    const PixelSurface surface =
        painted(textSticker("\xF0\x9F\x98\x80", TextFont::classic, std::nullopt, 0.5f), false);
    writeForViewing(surface, "text_emoji");
    int coloured = 0;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const uint32_t pixel = straight(surface.pixel(x, y));
            // Yellow: much more red and green than blue; the ink colour is blue.
            coloured +=
                alphaOf(pixel) > 200 && redOf(pixel) > 180 && greenOf(pixel) > 120 && blueOf(pixel) < 100;
        }
    }
    EXPECT_GT(coloured, 500);
}

TEST_F(TextPainting, ThreadsMeasureAndPaintTogetherWhileFacesAreRegistered) {
    std::vector<std::thread> threads;
    std::atomic<int> painted = 0;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t, &painted] {
            PixelSurface surface = *PixelSurface::make(64, 64);
            DrawingContext context(surface);
            for (int n = 0; n < 12; ++n) {
                const auto font = RevisionWire::offeredTextFonts()[(t * 5 + n) % 15];
                TextLayout::paint(context, textSticker("note " + std::to_string(n % 3), font, plate), 64, 64,
                                  true);
                ++painted;
            }
        });
    }
    // The fixture has found the files, and the threads must be joined: no early return here.
    for (int n = 0; n < 3; ++n) {
        EXPECT_TRUE(useBundledFaces());
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(painted, 48);
    const auto block = TextLayout::measure("note 1", TextFont::classic);
    EXPECT_EQ(block->width, TextLayout::layout("note 1", TextFaces::font(TextFont::classic)).width);
}

} // namespace
} // namespace orvi
