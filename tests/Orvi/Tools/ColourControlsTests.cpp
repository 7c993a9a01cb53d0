#include "Orvi/Tools/ColourControls.h"
#include "OrviCore/Colour/ColourMath.h"

#include <gtest/gtest.h>

#include <cmath>

namespace orvi {

TEST(ColourControls, ToneRunsFromBlackThroughTheHueToWhiteAndChromaTakesItsShare) {
    EXPECT_EQ(colourControls::colour(0, 0, 1), 0xFF000000u);
    EXPECT_EQ(colourControls::colour(0, 0.5f, 1), 0xFFFF0000u);
    EXPECT_EQ(colourControls::colour(0, 1, 1), 0xFFFFFFFFu);
    EXPECT_EQ(colourControls::colour(120, 0.5f, 0), 0xFFFFFFFFu);
    EXPECT_EQ(colourControls::colour(240, 0.25f, 1), ColourMath::hsvToArgb(240, 1, 0.5f));
}

TEST(ColourControls, HueSixtyStandsStraightUpAndGrowsAnticlockwise) {
    EXPECT_FLOAT_EQ(colourControls::hueAt(0, -10), 60);
    EXPECT_FLOAT_EQ(colourControls::hueAt(-10, 0), 150);
    EXPECT_FLOAT_EQ(colourControls::hueAt(10, 0), 330);
    for (float hue : {0.0f, 60.0f, 150.0f, 300.0f}) {
        const auto [x, y] = colourControls::markerOffset(hue, 100);
        EXPECT_NEAR(std::hypot(x, y), 86.5, 1e-9);
        EXPECT_NEAR(colourControls::hueAt(float(x), float(y)), hue, 1e-3);
    }
}

TEST(ColourControls, TheDiscIsBlackInsideBrightOutsideAndClearBeyondItsEdge) {
    const int n = 100;
    const auto disc = colourControls::hueDisc(n);
    ASSERT_EQ(disc.size(), size_t(n * n * 4));
    const auto pixel = [&](int i, int j) { return &disc[size_t(i * n + j) * 4]; };
    EXPECT_EQ(pixel(0, 0)[3], 0);
    // The centre: black and opaque.
    EXPECT_EQ(pixel(50, 50)[0] + pixel(50, 50)[1] + pixel(50, 50)[2], 0);
    EXPECT_EQ(pixel(50, 50)[3], 255);
    // Straight up at 80 % of the radius: hue 60, full brightness.
    const uint8_t* up = pixel(10, 50);
    const uint32_t yellow = ColourMath::hsvToArgb(colourControls::hueAt(0.5f, -39.5f), 1, 1);
    EXPECT_EQ(up[0], (yellow >> 16) & 0xFF);
    EXPECT_EQ(up[1], (yellow >> 8) & 0xFF);
    EXPECT_EQ(up[2], yellow & 0xFF);
    EXPECT_EQ(up[3], 255);
    EXPECT_EQ(colourControls::hueDisc(0).size(), 4u);
}

TEST(ColourControls, TheHexFieldKeepsSevenCharactersAndReportsOnlySixDigits) {
    using Entry = colourControls::HexEntry;
    EXPECT_EQ(colourControls::typed("#3A7F0C"), (Entry{"#3A7F0C", 0xFF3A7F0C}));
    EXPECT_EQ(colourControls::typed(" 3a7f0c"), (Entry{" 3a7f0c", 0xFF3A7F0C}));
    EXPECT_EQ(colourControls::typed(" 3a7f0c "), (Entry{" 3a7f0c", 0xFF3A7F0C}));
    EXPECT_EQ(colourControls::typed("#3A7F0C9"), (Entry{"#3A7F0C", 0xFF3A7F0C}));
    EXPECT_EQ(colourControls::typed("#3A7F0"), (Entry{"#3A7F0", std::nullopt}));
    EXPECT_EQ(colourControls::typed("80FF0000"), (Entry{"80FF000", std::nullopt}));
    EXPECT_EQ(colourControls::typed("GG0000"), (Entry{"GG0000", std::nullopt}));
    EXPECT_FALSE(colourControls::validHex("##"));
    EXPECT_FLOAT_EQ(colourControls::sliderValue(16, 200, 16), 0);
    EXPECT_FLOAT_EQ(colourControls::sliderValue(100, 200, 16), 0.5f);
    EXPECT_FLOAT_EQ(colourControls::sliderValue(300, 200, 16), 1);
}

} // namespace orvi

#include "Orvi/Tools/ColourPickerState.h"

namespace orvi {

TEST(ColourPickerState, ColoursComeBackAsTheyWentInOpaque) {
    const auto white = ColourPickerState::of(0xFFFFFFFF);
    EXPECT_EQ(white.tone, 1);
    EXPECT_EQ(white.chroma, 1);
    EXPECT_EQ(white.currentColour(), 0xFFFFFFFFu);
    EXPECT_EQ(ColourPickerState::of(0xFF000000).tone, 0);
    const auto dim = ColourPickerState::of(0xFF804020);
    const auto hsv = ColourMath::argbToHsv(0xFF804020);
    EXPECT_FLOAT_EQ(dim.tone, hsv.value / 2);
    EXPECT_FLOAT_EQ(dim.chroma, hsv.saturation);
    EXPECT_EQ(dim.currentColour(), 0xFF804020u);
    for (uint32_t colour : {0x80E53935u, 0xFF3A7F0Cu, 0xFFF06292u, 0xFF1B1B1Fu}) {
        EXPECT_EQ(ColourPickerState::of(colour).currentColour(), colour | 0xFF000000u);
    }
}

TEST(ColourPickerState, ATypedGreyKeepsTheHueAndAChosenOneDoesNot) {
    auto state = ColourPickerState::of(0xFF1E88E5);
    const float blue = state.hue;
    state.takeTyped(0xFF808080);
    EXPECT_EQ(state.hue, blue);
    EXPECT_EQ(state.currentColour(), 0xFF808080u);
    state.takeColour(0xFF808080);
    EXPECT_EQ(state.hue, 0);
}

} // namespace orvi
