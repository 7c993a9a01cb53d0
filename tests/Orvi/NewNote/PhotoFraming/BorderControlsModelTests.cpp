#include "Orvi/NewNote/PhotoFraming/BorderControlsModel.h"

#include <gtest/gtest.h>

using namespace orvi;
using FrameStyle = RevisionWire::FrameStyle;

TEST(BorderControls, WhatIsSelectedAndHowTheSliderLooksFollowTheColour) {
    struct Case {
        std::optional<uint32_t> argb;
        FrameStyle style;
        bool noBorder;
        std::optional<FrameStyle> selectedStyle;
        std::optional<uint32_t> custom;
        uint32_t fill;
    };
    for (const auto& each : {
             Case{std::nullopt, FrameStyle::plain, true, std::nullopt, std::nullopt, 0xFFA8B0A9},
             Case{0xFF1B1B1B, FrameStyle::stamp, false, FrameStyle::stamp, std::nullopt, 0xFFA8B0A9},
             Case{0xFFE8A0BF, FrameStyle::polaroid, false, FrameStyle::polaroid, std::nullopt, 0xFFE8A0BF},
             Case{0x80336699, FrameStyle::plain, false, FrameStyle::plain, 0x80336699, 0xFF336699},
             // Outline is not offered, so nothing is selected.
             Case{0xFFFFFFFF, FrameStyle::outline, false, std::nullopt, std::nullopt, 0xFFFFFFFF},
         }) {
        const BorderControlsModel controls{.style = each.style, .argb = each.argb};
        EXPECT_EQ(controls.noBorderSelected(), each.noBorder);
        for (const auto style : BorderControlsModel::styles) {
            EXPECT_EQ(controls.isSelected(style), each.selectedStyle == style);
        }
        EXPECT_EQ(controls.customColour(), each.custom);
        EXPECT_EQ(controls.sliderEnabled(), each.argb.has_value());
        EXPECT_EQ(controls.sliderFill(), each.fill);
        for (const auto colour : BorderControlsModel::palette) {
            EXPECT_EQ(controls.isChosen(colour), each.argb == colour);
        }
    }
}

TEST(BorderControls, TheSliderSpansTwoToTwelveHundredths) {
    EXPECT_NEAR((BorderControlsModel{.width = 0.05f}.sliderPosition()), 0.3f, 1e-6);
    EXPECT_FLOAT_EQ(BorderControlsModel::widthAt(0), 0.02f);
    EXPECT_NEAR(BorderControlsModel::widthAt(1), 0.12f, 1e-7);
    EXPECT_EQ((BorderControlsModel{.width = 0.5f}.sliderPosition()), 1);
    EXPECT_EQ((BorderControlsModel{.width = 0}.sliderPosition()), 0);
}

TEST(BorderControls, NamesAndIdentifiers) {
    EXPECT_EQ(BorderControlsModel::swatchIdentifier(0xFFFFFFFF), "photo-framing.border-colour.ffffffff");
    EXPECT_EQ(BorderControlsModel::swatchIdentifier(0x0000ABCD), "photo-framing.border-colour.abcd");
    EXPECT_EQ(BorderControlsModel::bubbleID(std::nullopt), "none");
    EXPECT_EQ(BorderControlsModel::bubbleID(FrameStyle::polaroid), "polaroid");
    EXPECT_EQ(BorderControlsModel::labelKey(std::nullopt), "fan_no_border");
    EXPECT_EQ(BorderControlsModel::labelKey(FrameStyle::stamp), "frame_style_stamp");
}
