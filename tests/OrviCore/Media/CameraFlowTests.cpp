#include "OrviCore/Media/CameraFlow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace orvi;

TEST(CameraFlow, ShutterAndFailures) {
    EXPECT_EQ(CameraFlow::shoot(CameraFlow::captureFailed()), CameraStep::capturing());
    EXPECT_EQ(CameraFlow::shoot(CameraStep::viewfinder()), CameraStep::capturing());
    EXPECT_EQ(CameraFlow::shoot(CameraStep::capturing()), CameraStep::capturing());
    EXPECT_EQ(CameraFlow::shoot(CameraStep::unavailable()), CameraStep::unavailable());
    EXPECT_EQ(CameraFlow::captureFailed().message(), "camera_take_failed");
    EXPECT_EQ(CameraFlow::importFailed().message(), "camera_use_failed");
    EXPECT_EQ(CameraStep::capturing().message(), std::nullopt);
}

TEST(CameraFlow, ViewfinderEqualityFollowsTheMessage) {
    EXPECT_NE(CameraStep::viewfinder(), CameraStep::viewfinder("x"));
    EXPECT_NE(CameraStep::viewfinder(), CameraStep::viewfinder(""));
    EXPECT_EQ(CameraStep::viewfinder("x"), CameraStep::viewfinder("x"));
    EXPECT_NE(CameraStep::viewfinder("x"), CameraStep::viewfinder("y"));
    EXPECT_NE(CameraStep::capturing(), CameraStep::unavailable());
}

TEST(CameraFlash, CycleAndRawValues) {
    EXPECT_EQ(CameraFlashes::next(CameraFlash::off), CameraFlash::automatic);
    EXPECT_EQ(CameraFlashes::next(CameraFlash::automatic), CameraFlash::on);
    EXPECT_EQ(CameraFlashes::next(CameraFlash::on), CameraFlash::off);
    EXPECT_EQ(CameraFlashes::fromRaw("auto"), CameraFlash::automatic);
    EXPECT_EQ(CameraFlashes::fromRaw("Auto"), std::nullopt);
    EXPECT_EQ(CameraFlashes::rawValue(CameraFlash::on), "on");
    EXPECT_EQ(CameraFlashes::allCases().size(), 3u);
}

TEST(CameraZoom, Label) {
    const struct {
        float factor;
        const char* label;
    } cases[] = {{1.0f, "1×"}, {1.46f, "1.5×"}, {2.04f, "2×"}, {1.25f, "1.2×"}, {0.5f, "0.5×"}, {10, "10×"}};
    for (const auto& c : cases) {
        EXPECT_EQ(CameraZoom::label(c.factor), c.label) << c.factor;
    }
    EXPECT_EQ(CameraZoom::label(std::numeric_limits<float>::quiet_NaN()), "1×");
}

TEST(CameraZoom, ChipAndBounds) {
    EXPECT_FALSE(CameraZoom::zoomed(1.05f));
    EXPECT_TRUE(CameraZoom::zoomed(1.06f));
    EXPECT_EQ(CameraZoom::chipTarget(1.05f), 2);
    EXPECT_EQ(CameraZoom::chipTarget(3), 1);
    EXPECT_EQ(CameraZoom::clamp(std::numeric_limits<float>::infinity(), 1, 5), 1);
    EXPECT_EQ(CameraZoom::clamp(std::numeric_limits<float>::quiet_NaN(), 0.5f, 5), 0.5f);
    EXPECT_EQ(CameraZoom::clamp(0.7f, 1, 0.5f), 1);
    EXPECT_EQ(CameraZoom::clamp(3, 1, 0.5f), 1);
    EXPECT_EQ(CameraZoom::clamp(10, 1, 5), 5);
    EXPECT_EQ(CameraZoom::clamp(2.5f, 1, 5), 2.5f);
}
