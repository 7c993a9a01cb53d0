#include "tests/Orvi/Canvas/Model/CanvasTesting.h"

#include "Orvi/Canvas/Model/CanvasUsage.h"

using namespace orvi;
using namespace orvi::testing;
using namespace std::chrono_literals;

namespace {

using Time = std::chrono::system_clock::time_point;

Stroke strokeThrough(std::vector<NormalizedPoint> points, uint32_t argb = 0x80FF0000) {
    return *Stroke::make("s", "u", "d", DrawingTool::pen, argb, 0.0125F, std::move(points), 1, {}, {});
}

class CanvasUsageTest : public ::testing::Test {
  protected:
    std::shared_ptr<RecordedUsage> statistics = std::make_shared<RecordedUsage>();
    Time openedAt = Time(1'700'000'000s);
    Time now = openedAt;
    CanvasUsage usage{statistics, [this] { return now; }, openedAt};
};

TEST_F(CanvasUsageTest, AStrokeIsCountedMeasuredAndTimesTheFirstStrokeOnce) {
    now += 1500ms;
    usage.recordStroke(strokeThrough({{0, 0}, {0.3F, 0.4F}}));
    now += 1s;
    usage.recordStroke(strokeThrough({{0, 0}, {0.3F, 0.4F}}, 0xFF00FF00));
    EXPECT_EQ(statistics->counters["strokes"], 2);
    EXPECT_EQ(statistics->counters["tool.pen"], 2);
    EXPECT_EQ(statistics->samplesOf(UsageHistogram::brushSize), (std::vector<int64_t>{12, 12}));
    EXPECT_EQ(statistics->samplesOf(UsageHistogram::brushOpacity), (std::vector<int64_t>{50, 100}));
    EXPECT_EQ(statistics->samplesOf(UsageHistogram::colourBucket).size(), 2U);
    EXPECT_EQ(statistics->samplesOf(UsageHistogram::firstStrokeMillis), (std::vector<int64_t>{1500}));

    now += 500ms;
    usage.recordDrawTime();
    EXPECT_EQ(statistics->samplesOf(UsageHistogram::noteDrawSeconds), (std::vector<int64_t>{3}));
    // Drawn on again after the draw time: a second first stroke, from the same opening.
    usage.recordStroke(strokeThrough({{0, 0}, {0.3F, 0.4F}}));
    EXPECT_EQ(statistics->samplesOf(UsageHistogram::firstStrokeMillis), (std::vector<int64_t>{1500, 3000}));
}

TEST_F(CanvasUsageTest, TapsAndTinyStrokesRecordNothing) {
    usage.recordStroke(strokeThrough({{0.5F, 0.5F}}));
    usage.recordStroke(strokeThrough({{0.5F, 0.5F}, {0.5F, 0.505F}, {0.5F, 0.509F}}));
    usage.recordDrawTime();
    EXPECT_TRUE(statistics->counters.empty());
    EXPECT_TRUE(statistics->samples.empty());
}

TEST_F(CanvasUsageTest, OpeningsAndPosts) {
    usage.noteOpened(now - 90s);
    usage.noteOpened(now + 5s); // a last change in the future is no delay
    usage.noteOpened(std::nullopt);
    EXPECT_EQ(statistics->counters["notes_opened"], 3);
    EXPECT_EQ(statistics->samplesOf(UsageHistogram::openDelaySeconds), (std::vector<int64_t>{90}));

    usage.notePosted(false);
    EXPECT_EQ(statistics->counters["notes_posted"], 1);
    EXPECT_TRUE(statistics->gauges.empty());
    usage.notePosted(true);
    EXPECT_EQ(statistics->counters["notes_posted"], 2);
    EXPECT_EQ(statistics->counters["notes_created"], 1);
    EXPECT_EQ(statistics->gauges["last_note_created_at"], 1'700'000'000'000);
}

TEST_F(CanvasUsageTest, StickersCountByWhatTheyCarry) {
    auto picture = Sticker::make("p", "u", "d", "image", {0.5F, 0.5F}, 0.2F, 0, 1, std::nullopt, std::nullopt,
                                 std::nullopt);
    ASSERT_TRUE(picture);
    usage.recordSticker(*picture);
    EXPECT_EQ(statistics->counters["stickers"], 1);
    EXPECT_FALSE(statistics->counters.contains("text_uses"));
}

} // namespace
