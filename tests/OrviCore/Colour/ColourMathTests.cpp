#include "OrviCore/Colour/CanvasPalette.h"
#include "OrviCore/Colour/ColourMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace orvi;

TEST(ColourMath, ReadableOnDarkLightensOnlyDarkColours) {
    const struct {
        uint32_t colour;
        uint32_t readable;
    } cases[] = {
        {0xFF000000, 0xFF666666}, {0x00000000, 0xFF666666}, {0xFF1B1B1F, 0xFF6B6B6D},
        {0xFF0000FF, 0xFF4D4DFF}, {0xFF6D4C41, 0xFF7C5E54}, {0xFFE53935, 0xFFE53935},
        {0xFF43A047, 0xFF43A047}, {0x10E53935, 0xFFE53935},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ColourMath::readableOnDark(c.colour), c.readable) << std::hex << c.colour;
    }
}

TEST(ColourMath, Luminance) {
    EXPECT_DOUBLE_EQ(ColourMath::luminance(0xFFFFFFFF), 1.0);
    EXPECT_DOUBLE_EQ(ColourMath::luminance(0x00000000), 0.0);
    EXPECT_NEAR(ColourMath::luminance(0xFF7B7B7B), 0.198, 0.001);
}

TEST(ColourMath, HsvToArgb) {
    EXPECT_EQ(ColourMath::hsvToArgb(-120, 1, 1), 0xFF0000FFu);
    EXPECT_EQ(ColourMath::hsvToArgb(0, 1, 1), 0xFFFF0000u);
    EXPECT_EQ(ColourMath::hsvToArgb(300, 1, 1), 0xFFFF00FFu);
    EXPECT_EQ(ColourMath::hsvToArgb(720 + 120, 1, 1), 0xFF00FF00u);
    EXPECT_EQ(ColourMath::hsvToArgb(200, 0, 0.5f), 0xFF808080u);
    EXPECT_EQ(ColourMath::hsvToArgb(200, 1, 0), 0xFF000000u);
    EXPECT_EQ(ColourMath::hsvToArgb(0, 2, 7), 0xFFFF0000u);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(ColourMath::hsvToArgb(nan, nan, nan), 0xFF000000u);
    EXPECT_EQ(ColourMath::hsvToArgb(std::numeric_limits<float>::infinity(), 1, 1), 0xFFFF0000u);
}

TEST(ColourMath, ArgbToHsv) {
    EXPECT_EQ(ColourMath::argbToHsv(0xFF808080), (ColourMath::HSV{0, 0, 128 / 255.0f}));
    EXPECT_EQ(ColourMath::argbToHsv(0x00FF0000), (ColourMath::HSV{0, 1, 1}));
    EXPECT_EQ(ColourMath::argbToHsv(0xFFFF00FF).hue, 300);
    EXPECT_EQ(ColourMath::argbToHsv(0xFF000000), (ColourMath::HSV{0, 0, 0}));
}

TEST(ColourMath, HsvRoundTripsEveryPaletteColour) {
    for (uint32_t colour : {0xFF1B1B1Fu, 0xFFE53935u, 0xFFFB8C00u, 0xFFFDD835u, 0xFF43A047u, 0xFF1E88E5u,
                            0xFF8E24AAu, 0xFF6D4C41u, 0xFFF06292u, 0xFFFFFFFFu, 0xFF123456u}) {
        const auto hsv = ColourMath::argbToHsv(colour);
        EXPECT_EQ(ColourMath::hsvToArgb(hsv.hue, hsv.saturation, hsv.value), colour) << std::hex << colour;
    }
}

TEST(ColourMath, Tone) {
    EXPECT_EQ(ColourMath::toneToSaturationValue(0.5f), (ColourMath::SaturationValue{1, 1}));
    EXPECT_EQ(ColourMath::toneToSaturationValue(0), (ColourMath::SaturationValue{1, 0}));
    EXPECT_EQ(ColourMath::toneToSaturationValue(1.5f), (ColourMath::SaturationValue{0, 1}));
    EXPECT_EQ(ColourMath::toneToSaturationValue(0.25f), (ColourMath::SaturationValue{1, 0.5f}));
    EXPECT_EQ(ColourMath::toneToSaturationValue(0.75f), (ColourMath::SaturationValue{0.5f, 1}));
    EXPECT_EQ(ColourMath::saturationValueToTone(1, 1), 0.5f);
    EXPECT_EQ(ColourMath::saturationValueToTone(0, 1), 1.0f);
    EXPECT_EQ(ColourMath::saturationValueToTone(0.5f, 0.5f), 0.25f); // a tie goes dark
    EXPECT_EQ(ColourMath::saturationValueToTone(0.5f, 1), 0.75f);
    EXPECT_EQ(ColourMath::saturationValueToToneAndSaturation(0.5f, 1),
              (ColourMath::ToneAndSaturation{0.75f, 1}));
    EXPECT_EQ(ColourMath::saturationValueToToneAndSaturation(0.4f, 0.6f),
              (ColourMath::ToneAndSaturation{0.3f, 0.4f}));
    EXPECT_EQ(ColourMath::saturationValueToToneAndSaturation(3, -1), (ColourMath::ToneAndSaturation{0, 1}));
}

TEST(ColourMath, HueAtRunsClockwiseFromTheTop) {
    EXPECT_EQ(ColourMath::hueAt(0, -1), 0);
    EXPECT_EQ(ColourMath::hueAt(1, 0), 90);
    EXPECT_EQ(ColourMath::hueAt(0, 1), 180);
    EXPECT_EQ(ColourMath::hueAt(-1, 0), 270);
    EXPECT_NEAR(ColourMath::hueAt(1, -1), 45, 1e-4);
}

TEST(ColourMath, ParseHex) {
    const struct {
        const char* text;
        std::optional<uint32_t> colour;
    } cases[] = {
        {" #1b1b1f ", 0xFF1B1B1F},
        {"80FF0000", 0x80FF0000},
        {"\t#FFFFFF\xC2\xA0", 0xFFFFFFFF}, // a tab and a no-break space
        {"abc", std::nullopt},
        {"#", std::nullopt},
        {"", std::nullopt},
        {"##1b1b1f", std::nullopt},
        {"1b1b1f0", std::nullopt},
        {"1b1g1f", std::nullopt},
        {"+1b1b1f", std::nullopt},
        {"#1b1b1f\n", std::nullopt},
        {"0x1b1b1f", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ColourMath::parseHex(c.text), c.colour) << c.text;
    }
}

TEST(ColourMath, ToHexDropsAlpha) {
    EXPECT_EQ(ColourMath::toHex(0x80FF8800), "#FF8800");
    EXPECT_EQ(ColourMath::toHex(0xFF00000A), "#00000A");
}

TEST(CanvasPalette, WidthSlider) {
    using orvi::DrawingTool;
    EXPECT_FLOAT_EQ(CanvasPalette::widthAt(DrawingTool::pen, 0), CanvasPalette::minRenderedWidth);
    EXPECT_FLOAT_EQ(CanvasPalette::widthAt(DrawingTool::pen, 1), CanvasPalette::maxRenderedWidth);
    EXPECT_FLOAT_EQ(CanvasPalette::widthAt(DrawingTool::highlighter, 1), CanvasPalette::maxRenderedWidth / 3);
    EXPECT_FLOAT_EQ(CanvasPalette::widthAt(DrawingTool::neon, 0), CanvasPalette::minRenderedWidth / 2.5f);
    for (DrawingTool tool : {DrawingTool::pen, DrawingTool::highlighter, DrawingTool::neon}) {
        EXPECT_EQ(CanvasPalette::widthAt(tool, -2), CanvasPalette::widthAt(tool, 0));
        EXPECT_EQ(CanvasPalette::widthAt(tool, 7), CanvasPalette::widthAt(tool, 1));
        for (float f : {0.0f, 0.1f, 0.25f, 0.5f, 0.9f, 1.0f}) {
            EXPECT_NEAR(CanvasPalette::fractionOf(tool, CanvasPalette::widthAt(tool, f)), f, 1e-5);
        }
    }
    EXPECT_EQ(CanvasPalette::fractionOf(DrawingTool::pen, 0), 0);
    EXPECT_EQ(CanvasPalette::fractionOf(DrawingTool::pen, 5), 1);
    EXPECT_EQ(CanvasPalette::fractionOf(DrawingTool::pen, std::numeric_limits<float>::quiet_NaN()), 0);
}
