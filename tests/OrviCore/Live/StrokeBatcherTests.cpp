#include "OrviCore/Drawing/Brushes.h"
#include "OrviCore/Live/ImageAssembly.h"
#include "OrviCore/Live/StrokeBatcher.h"

#include <gtest/gtest.h>

using namespace orvi;

namespace {

NormalizedPoint point(float x) {
    return {x, 0.5f, std::nullopt, std::nullopt};
}

LiveStrokeOperation::Points batchOf(std::vector<float> xs) {
    LiveStrokeOperation::Points points{"s1", {}};
    for (const float x : xs) {
        points.points.push_back(point(x));
    }
    return points;
}

StrokeBatcher openBatcher(int64_t nowMillis = 0) {
    StrokeBatcher batcher;
    batcher.begin("s1", DrawingTool::pen, 0xFF000000, 0.01f, point(0), nowMillis, {}, std::nullopt);
    return batcher;
}

LiveImageChunk piece(std::string imageId, int64_t index, int64_t count, std::vector<uint8_t> data = {1}) {
    return {std::move(imageId), index, count, std::move(data)};
}

} // namespace

TEST(StrokeBatcher, BeginCarriesTheFirstPointAndTheBrushVersion) {
    StrokeBatcher batcher;
    EXPECT_FALSE(batcher.add(point(1), 0));
    EXPECT_TRUE(batcher.end(0).empty());
    EXPECT_TRUE(batcher.cancel().empty());

    const auto begin =
        batcher.begin("s1", DrawingTool::pencil, 0xFF112233, 0.02f, point(0.1f), 5, {}, std::nullopt);
    EXPECT_EQ(begin,
              LiveStrokeOperation(LiveStrokeOperation::Begin{"s1",
                                                             DrawingTool::pencil,
                                                             0xFF112233,
                                                             0.02f,
                                                             {point(0.1f)},
                                                             Brushes::current(DrawingTool::pencil).version,
                                                             {},
                                                             std::nullopt}));
    EXPECT_TRUE(batcher.isOpen());
    const BrushRecipe recipe = *BrushRecipe::make("soft", 3, "PENCIL", 1, {});
    const auto withRecipe = batcher.begin("s2", DrawingTool::pencil, 0, 0.02f, point(0), 0, {}, recipe);
    EXPECT_EQ(withRecipe.as<LiveStrokeOperation::Begin>()->brushVersion, 1u);
    // The first point travelled in the begin.
    EXPECT_EQ(batcher.end(10), std::vector<LiveStrokeOperation>{LiveStrokeOperation::End{"s2"}});
    EXPECT_FALSE(batcher.isOpen());
    EXPECT_FALSE(batcher.add(point(1), 20));
}

TEST(StrokeBatcher, BatchesOfSixteenOrFiftyMilliseconds) {
    StrokeBatcher batcher = openBatcher();
    std::vector<float> xs;
    for (int i = 1; i <= 15; ++i) {
        xs.push_back(static_cast<float>(i));
        EXPECT_FALSE(batcher.add(point(static_cast<float>(i)), i * 3));
    }
    xs.push_back(16);
    EXPECT_EQ(batcher.add(point(16), 48), LiveStrokeOperation(batchOf(xs)));
    // 50 ms after that send, one point goes by itself.
    EXPECT_FALSE(batcher.add(point(17), 97));
    EXPECT_EQ(batcher.add(point(18), 98), LiveStrokeOperation(batchOf({17, 18})));

    // A pause: nothing waits, so nothing drains; the next point goes at once.
    EXPECT_FALSE(batcher.drain(1000));
    EXPECT_EQ(batcher.add(point(19), 1000), LiveStrokeOperation(batchOf({19})));
    EXPECT_FALSE(batcher.add(point(20), 1010));
    EXPECT_FALSE(batcher.drain(1049));
    EXPECT_EQ(batcher.drain(1050), LiveStrokeOperation(batchOf({20})));
}

TEST(StrokeBatcher, EndSendsWhatWaitsAndCancelDropsIt) {
    StrokeBatcher ending = openBatcher();
    ending.add(point(1), 1);
    EXPECT_EQ(ending.end(2),
              (std::vector<LiveStrokeOperation>{batchOf({1}), LiveStrokeOperation::End{"s1"}}));

    StrokeBatcher cancelling = openBatcher();
    cancelling.add(point(1), 1);
    EXPECT_EQ(cancelling.cancel(), std::vector<LiveStrokeOperation>{LiveStrokeOperation::Cancel{"s1"}});
    EXPECT_FALSE(cancelling.isOpen());
}

TEST(ImageAssembly, PiecesComeTogether) {
    ImageAssembly assembly;
    EXPECT_EQ(assembly.accept(piece("i", 0, 1, {1, 2})), (std::vector<uint8_t>{1, 2}));
    EXPECT_EQ(assembly.pendingCount(), 0u);

    EXPECT_FALSE(assembly.accept(piece("j", 2, 3, {3})));
    EXPECT_FALSE(assembly.accept(piece("j", 0, 3, {9})));
    // A repeat replaces and does not count twice.
    EXPECT_FALSE(assembly.accept(piece("j", 0, 3, {1})));
    EXPECT_EQ(assembly.accept(piece("j", 1, 3, {})), (std::vector<uint8_t>{1, 3}));

    // Another count starts the picture again.
    EXPECT_FALSE(assembly.accept(piece("k", 0, 2)));
    EXPECT_FALSE(assembly.accept(piece("k", 1, 3)));
    EXPECT_FALSE(assembly.accept(piece("k", 0, 2)));
    EXPECT_EQ(assembly.pendingCount(), 1u);
    assembly.clear();
    EXPECT_EQ(assembly.pendingCount(), 0u);
}

TEST(ImageAssembly, LimitsAndEviction) {
    ImageAssembly assembly;
    for (const LiveImageChunk& refused :
         {piece("i", 1, 1), piece("i", -1, 2), piece("i", 0, 0), piece("i", 0, 513),
          piece("i", 0, 1, std::vector<uint8_t>(32769))}) {
        EXPECT_FALSE(assembly.accept(refused));
    }
    EXPECT_EQ(assembly.pendingCount(), 0u);
    EXPECT_TRUE(assembly.accept(piece("i", 0, 1, std::vector<uint8_t>(32768))));
    EXPECT_FALSE(assembly.accept(piece("i", 511, 512)));

    ImageAssembly crowded;
    for (int i = 0; i < 9; ++i) {
        EXPECT_FALSE(crowded.accept(piece("p" + std::to_string(i), 0, 2)));
    }
    EXPECT_EQ(crowded.pendingCount(), 8u);
    // The first picture was dropped: its second piece starts it again.
    EXPECT_FALSE(crowded.accept(piece("p0", 1, 2)));
    // The one heard from least recently is now p1, and p2 still completes.
    EXPECT_EQ(crowded.accept(piece("p2", 1, 2)), (std::vector<uint8_t>{1, 1}));
}
