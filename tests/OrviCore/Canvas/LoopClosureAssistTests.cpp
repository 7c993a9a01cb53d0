#include "OrviCore/Canvas/LoopClosureAssist.h"
#include "tests/OrviCore/Drawing/MarkFixtures.h"

#include <gtest/gtest.h>

#include <limits>

using namespace orvi;
using orvi::fixtures::at;

namespace {

// A stroke from (0.5, 0.5) out to the right by `out` and straight back to `back` from the start.
LoopClosureAssist outAndBack(float radius, float out) {
    auto assist = *LoopClosureAssist::make(radius, 1);
    EXPECT_EQ(assist.influence(at(0.5f, 0.5f)), 0);
    for (int i = 1; i <= 20; ++i) {
        EXPECT_EQ(assist.influence(at(0.5f + out * i / 20, 0.5f)), 0);
    }
    return assist;
}

} // namespace

TEST(LoopClosureAssist, RefusesUnusableSizes) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(LoopClosureAssist::make(0, 1));
    EXPECT_FALSE(LoopClosureAssist::make(0.02f, -1));
    EXPECT_FALSE(LoopClosureAssist::make(nan, 1));
    EXPECT_FALSE(LoopClosureAssist::make(0.02f, std::numeric_limits<float>::infinity()));
    EXPECT_TRUE(LoopClosureAssist::make(0.02f, 0.75f));
}

TEST(LoopClosureAssist, ComingBackPullsOntoTheStart) {
    const float r = 0.02f;
    auto assist = outAndBack(r, 0.2f);
    // On the way back: nothing until within r, then the smoothstep.
    EXPECT_EQ(assist.influence(at(0.5f + 1.2f * r, 0.5f)), 0);
    EXPECT_NEAR(assist.influence(at(0.5f + 0.6f * r, 0.5f)), 0.5f, 1e-5);
    EXPECT_EQ(assist.influence(at(0.5f + 0.2f * r, 0.5f)), 1);
    EXPECT_EQ(assist.influence(at(0.5f, 0.5f)), 1);
}

TEST(LoopClosureAssist, StaysAttractedUntilBeyondTheRelease) {
    const float r = 0.02f;
    auto assist = outAndBack(r, 0.2f);
    EXPECT_NEAR(assist.influence(at(0.5f + 0.5f * r, 0.5f)), 0.68359375f, 1e-5); // attracted now
    EXPECT_EQ(assist.influence(at(0.5f + 1.2f * r, 0.5f)), 0);                   // still attracted, no pull
    EXPECT_NEAR(assist.influence(at(0.5f + 0.6f * r, 0.5f)), 0.5f, 1e-5);
    EXPECT_EQ(assist.influence(at(0.5f + 1.4f * r, 0.5f)), 0); // beyond 1.35 r: released
    EXPECT_EQ(assist.influence(at(0.5f + 1.1f * r, 0.5f)), 0); // must come within r again
    EXPECT_NEAR(assist.influence(at(0.5f + 0.6f * r, 0.5f)), 0.5f, 1e-5);
}

TEST(LoopClosureAssist, ThresholdsOfExcursionAndLength) {
    // r = 0.02 needs an excursion of 0.12 and a length of 0.32: out 0.11 and back is too little.
    auto near = outAndBack(0.02f, 0.11f);
    EXPECT_EQ(near.influence(at(0.5f, 0.5f)), 0);
    // Out 0.16 and back is enough for r = 0.01, which needs 0.1 and 0.3.
    auto small = outAndBack(0.01f, 0.16f);
    EXPECT_EQ(small.influence(at(0.5f, 0.5f)), 1);
    // A scribble around the start never pulls.
    auto scribble = *LoopClosureAssist::make(0.02f, 1);
    for (int i = 0; i < 200; ++i) {
        EXPECT_EQ(scribble.influence(at(0.5f + (i % 2 == 0 ? 0.05f : -0.05f), 0.5f)), 0);
    }
}

TEST(LoopClosureAssist, DistancesAreInCanvasWidths) {
    // Twice as wide as high: 0.5 down in normalised y is 0.25 canvas widths.
    auto assist = *LoopClosureAssist::make(0.02f, 2);
    assist.influence(at(0.5f, 0.1f));
    for (int i = 1; i <= 10; ++i) {
        assist.influence(at(0.5f, 0.1f + 0.05f * i)); // 0.25 out
    }
    for (int i = 9; i >= 1; --i) {
        assist.influence(at(0.5f, 0.1f + 0.05f * i));
    }
    // Length 0.475 and excursion 0.25; 0.02 down in y is 0.01 canvas widths, half the radius.
    EXPECT_NEAR(assist.influence(at(0.5f, 0.1f + 0.02f)), 0.68359375f, 1e-4);
}

TEST(LoopClosureAssist, ApplyMovesTowardsTheStart) {
    auto assist = *LoopClosureAssist::make(0.02f, 1);
    const NormalizedPoint held{0.3f, 0.4f, 0.7f, 12};
    EXPECT_EQ(assist.apply(held, 1), held); // no start yet
    assist.influence(at(0.1f, 0.2f));
    const auto pulled = assist.apply(held, 0.5f);
    EXPECT_FLOAT_EQ(pulled.x, 0.2f);
    EXPECT_FLOAT_EQ(pulled.y, 0.3f);
    EXPECT_EQ(pulled.pressure, 0.7f);
    EXPECT_EQ(pulled.timeOffsetMillis, 12u);
}
