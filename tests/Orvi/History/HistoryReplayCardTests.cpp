#include "Orvi/History/HistoryReplayCard.h"

#include "tests/OrviCore/Media/RevisionTesting.h"
#include "tests/OrviCore/Render/RenderTesting.h"

#include <gtest/gtest.h>

#include <memory>

using namespace orvi;
using namespace orvi::testing;

namespace {

Mark line(const std::string& id, float y, uint32_t colour = 0xFF000000) {
    return Mark::ink(*Stroke::make(
        id, "me", "device", DrawingTool::pen, colour, 0.05f,
        {{0.1f, y, {}, {}}, {0.3f, y, {}, {}}, {0.5f, y, {}, {}}, {0.7f, y, {}, {}}, {0.9f, y, {}, {}}}, 1,
        {}, {}));
}

HistoryReplay payload(CanvasBackground background, std::vector<Mark> marks,
                      std::shared_ptr<const PixelSurface> photo = nullptr) {
    return HistoryReplay{"play", Drawing{std::move(background), std::move(marks)}, {}, std::move(photo)};
}

struct Played {
    ManualFrameClock clock;
    int finished = 0;
    std::unique_ptr<HistoryReplayCard> card;

    explicit Played(HistoryReplay replay) {
        card = std::make_unique<HistoryReplayCard>(
            std::move(replay), [this] { ++finished; }, clock);
    }
    // The frame at `seconds` after the first, in a card of `pixels`.
    const PixelSurface& at(double seconds, QSize pixels = {300, 400}) {
        if (clock.now() == 0) {
            clock.advance(1); // the first frame starts the replay
        }
        clock.advance(1 + seconds - clock.now());
        return *card->render(pixels);
    }
};

// How dark the pixel is, 0 for white.
int ink(const PixelSurface& frame, int x, int y) {
    return 255 - static_cast<int>(frame.pixel(x, y) & 0xFF);
}

TEST(HistoryReplayCardTest, ProgressRunsOver4Point5SecondsAndFinishesOnceAt5Point5) {
    Played played(payload(CanvasBackground::blank(), {line("a", 0.5f)}));
    EXPECT_TRUE(played.card->running());
    played.clock.advance(10); // the first frame: time 0 of the replay
    EXPECT_EQ(played.card->progress(), 0);
    played.clock.advance(2.25);
    EXPECT_FLOAT_EQ(played.card->progress(), 0.5f);
    played.clock.advance(3.2);
    EXPECT_EQ(played.card->progress(), 1);
    EXPECT_EQ(played.finished, 0);
    played.clock.advance(0.05);
    EXPECT_EQ(played.finished, 1);
    EXPECT_FALSE(played.card->running());
    played.clock.advance(1);
    EXPECT_EQ(played.finished, 1);
    EXPECT_EQ(played.clock.running(), 0);

    Played removed(payload(CanvasBackground::blank(), {}));
    removed.clock.advance(1);
    removed.clock.advance(3);
    removed.card.reset();
    removed.clock.advance(3);
    EXPECT_EQ(removed.finished, 0);
    EXPECT_EQ(removed.clock.running(), 0);
}

TEST(HistoryReplayCardTest, ThePaperIsItsColourWhiteOrThePhoto) {
    const auto opaque =
        std::make_shared<const PixelSurface>(picture(30, 40, 0xFF0000C0u, {}, PixelFormat::rgb24));
    // Half transparent red on its left, clear on its right.
    const auto seeThrough = std::make_shared<const PixelSurface>(picture(30, 40, 0x80800000u, 0u));
    const auto photo = CanvasBackground::photo(*CanvasPhoto::make("photo", 30, 40, false));
    struct Case {
        const char* name;
        HistoryReplay replay;
        uint32_t left;  // at (75, 200)
        uint32_t right; // at (225, 200)
    };
    const std::vector<Case> cases{
        {"colour", payload(CanvasBackground::colour(0xFF20C040), {}), 0xFF20C040, 0xFF20C040},
        {"blank", payload(CanvasBackground::blank(), {}), 0xFFFFFFFF, 0xFFFFFFFF},
        {"opaque photo", payload(photo, {}, opaque), 0xFF0000C0, 0xFF0000C0},
        {"photo not decoded", payload(photo, {}), 0xFFFFFFFF, 0xFFFFFFFF},
        // Nothing is laid beneath it but the card's own white.
        {"photo with transparency", payload(photo, {}, seeThrough), 0xFFFF7F7F, 0xFFFFFFFF},
    };
    for (const auto& each : cases) {
        Played played(each.replay);
        const PixelSurface& frame = played.at(5);
        EXPECT_TRUE(near(frame.pixel(75, 200), each.left, 2))
            << each.name << std::hex << " " << frame.pixel(75, 200);
        EXPECT_TRUE(near(frame.pixel(225, 200), each.right, 2))
            << each.name << std::hex << " " << frame.pixel(225, 200);
    }
}

TEST(HistoryReplayCardTest, AStrokeGrowsFromItsFirstPointAndAResizedCardShowsTheSameProgress) {
    Played played(payload(CanvasBackground::colour(0xFFFFFFFF), {line("a", 0.25f), line("b", 0.75f)}));
    // 3:4 paper filling a 300 × 400 card: y 0.25 is row 100, 0.75 row 300; x 0.1 is column 30.
    const PixelSurface& start = played.at(0);
    EXPECT_EQ(ink(start, 150, 100), 0) << "bare paper";
    const PixelSurface& quarter = played.at(4.5 * 0.25);
    EXPECT_GT(ink(quarter, 50, 100), 100);
    EXPECT_EQ(ink(quarter, 250, 100), 0) << "not grown that far yet";
    EXPECT_EQ(ink(quarter, 150, 300), 0);
    const PixelSurface& threeQuarters = played.at(4.5 * 0.75);
    EXPECT_GT(ink(threeQuarters, 250, 100), 100) << "the first stroke is complete";
    EXPECT_GT(ink(threeQuarters, 50, 300), 100);
    EXPECT_EQ(ink(threeQuarters, 250, 300), 0);

    // A new size mid-replay repaints every completed mark as a fresh card at that progress would.
    const auto resized = played.card->render({600, 800});
    Played fresh(payload(CanvasBackground::colour(0xFFFFFFFF), {line("a", 0.25f), line("b", 0.75f)}));
    const auto& expected = fresh.at(4.5 * 0.75, {600, 800});
    ASSERT_TRUE(resized);
    EXPECT_TRUE(std::equal(resized->bytes().begin(), resized->bytes().end(), expected.bytes().begin()));
    const PixelSurface& end = played.at(4.6, {600, 800});
    EXPECT_GT(ink(end, 500, 600), 100);
}

} // namespace
