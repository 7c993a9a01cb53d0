#include "Orvi/Tools/FanPanelLayout.h"

#include <gtest/gtest.h>

namespace orvi {

TEST(FanPanelLayout, RowsStackOnArcsAndItemsSpreadCentredUpTo72PointsApart) {
    const auto empty = FanPanelLayout::of({}, 390);
    EXPECT_EQ(empty.height, 126);
    const std::vector<FanRow> size{FanRow::size};
    const auto one = FanPanelLayout::of(size, 390);
    EXPECT_EQ(one.height, 156);
    EXPECT_EQ(one.centreApex(FanRow::size), 30);
    EXPECT_EQ(one.rowY(FanRow::size, 195), 30);
    // A row the panel does not hold lies on its bottom edge.
    EXPECT_EQ(one.centreApex(FanRow::opacity), 156);
    // At the side edges the line lies 0.158 × width lower than at the middle.
    EXPECT_NEAR(one.rowY(FanRow::size, 0) - 30, 0.158 * 390, 0.5);

    EXPECT_TRUE(one.spread(0).empty());
    EXPECT_EQ(one.spread(1), std::vector<double>{195});
    EXPECT_EQ(one.spread(3), (std::vector<double>{123, 195, 267}));
    const auto six = one.spread(6);
    const std::vector<double> squeezed{28, 94.8, 161.6, 228.4, 295.2, 362};
    ASSERT_EQ(six.size(), 6u);
    for (size_t index = 0; index < six.size(); ++index) {
        EXPECT_NEAR(six[index], squeezed[index], 1e-9);
    }
}

TEST(FanPanelLayout, TheDomeAndTheSliderBandHoldTheirRowsAndNothingAbove) {
    const auto outline = dome::outline(390, 156);
    EXPECT_EQ(outline.front(), (ArcPoint{0, ArcGeometry(390).y(0, 0)}));
    EXPECT_TRUE(dome::contains(outline, {195, 1}));
    EXPECT_FALSE(dome::contains(outline, {5, 20}));
    EXPECT_TRUE(dome::contains(outline, {5, 150}));

    const ArcGeometry arc(390);
    const auto band = dome::sliderBand(arc, 390, 30, 24);
    EXPECT_TRUE(dome::contains(band, {195, 30 + 23}));
    EXPECT_FALSE(dome::contains(band, {195, 30 + 25}));
    EXPECT_TRUE(dome::contains(band, {10, arc.y(30, 10)}));

    EXPECT_EQ(dome::arcPolyline(arc, 30, 40, 40).size(), 1u);
    const auto line = dome::arcPolyline(arc, 30, 40, 53);
    EXPECT_EQ(line.size(), 4u);
    EXPECT_EQ(line.back().x, 53);
}

TEST(ArcSlider, ATouchSetsItsTrackPositionAndAccessibilityStepsByTenth) {
    EXPECT_EQ(arcSlider::value(20, 390), 0);
    EXPECT_EQ(arcSlider::value(195, 390), 0.5f);
    EXPECT_EQ(arcSlider::value(380, 390), 1);
    EXPECT_EQ(arcSlider::value(50, 80), 0);
    EXPECT_EQ(arcSlider::knobRadius(0), 10);
    EXPECT_EQ(arcSlider::knobRadius(1), 22);
    EXPECT_EQ(arcSlider::fillEnd(2, 390), 350);
    EXPECT_EQ(arcSlider::percentText(0.125f), "13%");
    EXPECT_EQ(arcSlider::percentText(0), "0%");
    EXPECT_EQ(arcSlider::incremented(0.95f), 1);
    EXPECT_EQ(arcSlider::decremented(0.05f), 0);
    EXPECT_FLOAT_EQ(arcSlider::incremented(0.5f), 0.6f);
}

} // namespace orvi
