#include "OrviCore/Canvas/StrokeSmoother.h"
#include "tests/OrviCore/Drawing/MarkFixtures.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace orvi;
using orvi::fixtures::at;

namespace {

const Smoothing light{Smoothing::light};

} // namespace

TEST(StrokeSmoother, FirstPointIsKept) {
    StrokeSmoother smoother(light);
    smoother.add(at(0.3f, 0.4f, 0, 0.5f));
    ASSERT_EQ(smoother.points().size(), 1u);
    EXPECT_EQ(smoother.points()[0], at(0.3f, 0.4f, 0, 0.5f));
    EXPECT_EQ(smoother.settled(), 0);
}

TEST(StrokeSmoother, SettlesThreeSigmaBehind) {
    StrokeSmoother smoother(light);
    const int64_t expected[] = {0, 0, 0, 0, 1, 2};
    for (uint32_t i = 0; i < 6; ++i) {
        smoother.add(at(0.1f * i, 0.5f, 8 * i));
        EXPECT_EQ(smoother.settled(), expected[i]) << "after " << 8 * i << " ms";
    }
    // Settled points never change again.
    const auto settledPoint = smoother.points()[0];
    smoother.add(at(0.9f, 0.9f, 48));
    EXPECT_EQ(smoother.points()[0], settledPoint);
}

TEST(StrokeSmoother, AStraightLineAtConstantSpeedStays) {
    StrokeSmoother smoother(light);
    for (uint32_t i = 0; i < 40; ++i) {
        smoother.add(at(0.1f + 0.01f * i, 0.2f + 0.005f * i, 4 * i, 0.25f));
    }
    for (uint32_t i = 0; i < 40; ++i) {
        EXPECT_NEAR(smoother.points()[i].x, 0.1f + 0.01f * i, 1e-5) << i;
        EXPECT_NEAR(smoother.points()[i].y, 0.2f + 0.005f * i, 1e-5) << i;
        EXPECT_EQ(smoother.points()[i].pressure, 0.25f);
        EXPECT_EQ(smoother.points()[i].timeOffsetMillis, 4 * i);
    }
}

TEST(StrokeSmoother, JitterIsSmoothedAway) {
    StrokeSmoother smoother(light);
    for (uint32_t i = 0; i < 60; ++i) {
        smoother.add(at(0.01f * i, 0.5f + (i % 2 == 0 ? 0.01f : -0.01f), 4 * i));
    }
    for (size_t i = 5; i + 5 < 60; ++i) {
        EXPECT_LT(std::abs(smoother.points()[i].y - 0.5f), 0.002f) << i;
    }
}

TEST(StrokeSmoother, UntimedPointsAreSpacedEightMilliseconds) {
    StrokeSmoother timed(light);
    StrokeSmoother untimed(light);
    for (uint32_t i = 0; i < 10; ++i) {
        const float y = 0.5f + (i % 3 == 0 ? 0.02f : 0.0f);
        timed.add(at(0.05f * i, y, 8 * i));
        untimed.add(at(0.05f * i, y, std::nullopt));
    }
    for (size_t i = 0; i < 10; ++i) {
        EXPECT_EQ(untimed.points()[i].x, timed.points()[i].x);
        EXPECT_EQ(untimed.points()[i].y, timed.points()[i].y);
        EXPECT_EQ(untimed.points()[i].timeOffsetMillis, std::nullopt);
    }
    EXPECT_EQ(untimed.settled(), timed.settled());
}

TEST(StrokeSmoother, EqualTimesGiveTheMean) {
    StrokeSmoother smoother(light);
    smoother.add(at(0.1f, 0.1f, 5));
    smoother.add(at(0.3f, 0.5f, 5));
    smoother.add(at(0.5f, 0.3f, 5));
    EXPECT_FLOAT_EQ(smoother.points()[0].x, 0.3f);
    EXPECT_FLOAT_EQ(smoother.points()[0].y, 0.3f);
    EXPECT_FLOAT_EQ(smoother.points()[1].x, 0.3f);
    EXPECT_EQ(smoother.points()[2], at(0.5f, 0.3f, 5)); // the newest keeps its place
}

TEST(StrokeSmoother, LoopClosurePullsTheEndOntoTheStart) {
    auto assist = LoopClosureAssist::make(0.02f, 1);
    StrokeSmoother smoother(light, assist);
    uint32_t time = 0;
    const auto add = [&](float x, float y) {
        smoother.add(at(x, y, time));
        time += 8;
    };
    for (int i = 0; i <= 20; ++i) {
        add(0.3f + 0.01f * i, 0.5f); // out 0.2
    }
    for (int i = 20; i >= 1; --i) {
        add(0.3f + 0.01f * i, 0.51f); // back, 0.01 beside the way out
    }
    add(0.302f, 0.502f); // within 0.2 r of the start: full pull
    const auto& end = smoother.points().back();
    EXPECT_FLOAT_EQ(end.x, 0.3f);
    EXPECT_FLOAT_EQ(end.y, 0.5f);
    // The way out is not pulled.
    EXPECT_NEAR(smoother.points()[10].x, 0.4f, 1e-5);
    EXPECT_EQ(smoother.points().size(), 42u);
}
