#include "Orvi/NewNote/Camera/CameraScreenRules.h"

#include <gtest/gtest.h>

namespace orvi::CameraScreenRules {

TEST(CameraScreenRules, TheAreaFollowsThePermissionAndTheStep) {
    struct Case {
        std::optional<CameraAccess> access;
        CameraStep step;
        Area area;
        bool controls;
    };
    for (const auto& [access, step, expected, controls] :
         {Case{std::nullopt, CameraStep::viewfinder(), Area::nothing, false},
          Case{CameraAccess::allowed, CameraStep::viewfinder("camera_take_failed"), Area::viewfinder, true},
          Case{CameraAccess::allowed, CameraStep::capturing(), Area::viewfinder, true},
          Case{CameraAccess::allowed, CameraStep::unavailable(), Area::unavailable, false},
          Case{CameraAccess::notAsked, CameraStep::viewfinder(), Area::askAccess, false},
          Case{CameraAccess::denied, CameraStep::unavailable(), Area::openSettings, false},
          Case{CameraAccess::restricted, CameraStep::viewfinder(), Area::restricted, false}}) {
        EXPECT_EQ(area(access, step), expected);
        EXPECT_EQ(controlsShown(access, step), controls);
    }
}

TEST(CameraScreenRules, TheShutterTakesPressesOnlyOnAnAllowedViewfinderWhileNothingIsImported) {
    EXPECT_TRUE(shutterEnabled(CameraAccess::allowed, false, CameraStep::viewfinder("camera_take_failed")));
    EXPECT_FALSE(shutterEnabled(CameraAccess::allowed, true, CameraStep::viewfinder()));
    EXPECT_FALSE(shutterEnabled(CameraAccess::allowed, false, CameraStep::capturing()));
    EXPECT_FALSE(shutterEnabled(CameraAccess::allowed, false, CameraStep::unavailable()));
    EXPECT_FALSE(shutterEnabled(CameraAccess::denied, false, CameraStep::viewfinder()));
    EXPECT_FALSE(shutterEnabled(std::nullopt, false, CameraStep::viewfinder()));
}

TEST(CameraScreenRules, TheBannerShowsTheStepsNoticeBeforeTheImportFailure) {
    const std::optional<std::string> failure = "new_note_failure_photo";
    EXPECT_EQ(messageText(CameraStep::viewfinder("camera_use_failed"), failure), "camera_use_failed");
    EXPECT_EQ(messageText(CameraStep::viewfinder(), failure), failure);
    EXPECT_EQ(messageText(CameraStep::capturing(), std::nullopt), std::nullopt);
}

TEST(CameraScreenRules, BubblesSitOnTheBandsArcFlashFirst) {
    const CameraAbilities both{true, true, 1, 10};
    const auto two = bubbles(both, 390, 80);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[0].kind, Bubble::Kind::flash);
    EXPECT_EQ(two[1].kind, Bubble::Kind::zoom);
    EXPECT_DOUBLE_EQ(two[0].x, 159);
    EXPECT_DOUBLE_EQ(two[1].x, 231);
    EXPECT_NEAR(two[0].y, 41.9, 0.05);
    EXPECT_NEAR(two[1].y, 41.9, 0.05);

    const auto narrow = bubbles(both, 100, 80);
    EXPECT_DOUBLE_EQ(narrow[0].x, 28);
    EXPECT_DOUBLE_EQ(narrow[1].x, 72);

    const auto zoomOnly = bubbles(CameraAbilities{false, true, 1, 4}, 390, 80);
    ASSERT_EQ(zoomOnly.size(), 1u);
    EXPECT_EQ(zoomOnly[0].kind, Bubble::Kind::zoom);
    EXPECT_DOUBLE_EQ(zoomOnly[0].x, 195);
    EXPECT_DOUBLE_EQ(zoomOnly[0].y, 40);

    EXPECT_TRUE(bubbles(CameraAbilities{false, false, 2, 2}, 390, 80).empty());
    EXPECT_TRUE(bubbles(std::nullopt, 390, 80).empty());
}

} // namespace orvi::CameraScreenRules
