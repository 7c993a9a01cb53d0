#include "OrviCore/Wire/RevisionBatcher.h"
#include "OrviCore/Wire/RevisionCodec.h"
#include "tests/OrviCore/Wire/DrawingSamples.h"

#include <gtest/gtest.h>

using namespace orvi;
using samples::everyKind;
using samples::picture;
using samples::stroke;

namespace {

constexpr CanvasAspectRatio canvas{1, 1536};
constexpr int64_t large = 2097152;

std::vector<Mark> concatenated(const std::vector<std::vector<Mark>>& groups) {
    std::vector<Mark> marks;
    for (const auto& group : groups) {
        marks.insert(marks.end(), group.begin(), group.end());
    }
    return marks;
}

std::vector<size_t> sizes(const std::vector<std::vector<Mark>>& groups) {
    std::vector<size_t> result;
    for (const auto& group : groups) {
        result.push_back(group.size());
    }
    return result;
}

std::vector<Mark> pictures(int count) {
    std::vector<Mark> marks;
    for (int i = 0; i < count; ++i) {
        marks.push_back(Mark::image(picture("p" + std::to_string(i))));
    }
    return marks;
}

} // namespace

TEST(RevisionBatcher, Limits) {
    EXPECT_EQ(RevisionBatcher::split(canvas, {}, 0, 32), std::nullopt);
    EXPECT_EQ(RevisionBatcher::split(canvas, {}, large, -1), std::nullopt);
    EXPECT_EQ(RevisionBatcher::split(canvas, {}, large, 32), std::vector<std::vector<Mark>>{});
    EXPECT_EQ(RevisionBatcher::split(canvas, pictures(1), large, 0), std::nullopt);
    const std::vector<Mark> strokes{Mark::ink(stroke("a")), Mark::ink(stroke("b"))};
    EXPECT_EQ(RevisionBatcher::split(canvas, strokes, large, 0), std::vector<std::vector<Mark>>{strokes});
    EXPECT_EQ(RevisionBatcher::split(canvas, {Mark::ink(stroke("long", DrawingTool::pen, 100))}, 200, 32),
              std::nullopt);
}

TEST(RevisionBatcher, PictureLimit) {
    const auto groups = RevisionBatcher::split(canvas, pictures(33), large, 32);
    ASSERT_TRUE(groups.has_value());
    EXPECT_EQ(sizes(*groups), (std::vector<size_t>{32, 1}));
    EXPECT_EQ(concatenated(*groups), pictures(33));
}

TEST(RevisionBatcher, ByteLimitHoldingTwoOfThree) {
    const std::vector<Mark> marks{Mark::ink(stroke("a")), Mark::ink(stroke("b")), Mark::ink(stroke("c"))};
    const int64_t base = static_cast<int64_t>(RevisionCodec::encode(canvas, {}).size());
    const int64_t cost = static_cast<int64_t>(RevisionCodec::encode(canvas, {marks[0]}).size()) - base;
    for (const int64_t limit : {base + 2 * cost, base + 3 * cost - 1}) {
        const auto groups = RevisionBatcher::split(canvas, marks, limit, 32);
        ASSERT_TRUE(groups.has_value());
        EXPECT_EQ(sizes(*groups), (std::vector<size_t>{2, 1}));
    }
    EXPECT_EQ(sizes(*RevisionBatcher::split(canvas, marks, base + 3 * cost, 32)), std::vector<size_t>{3});
}

// Eraser strokes write nothing into a delta; a send holding some (as a live peer's can) still
// splits, without them.
TEST(RevisionBatcher, SkipsMarksTheCodecLeavesOut) {
    const Mark eraser = Mark::ink(stroke("e", DrawingTool::eraser));
    const std::vector<Mark> marks{eraser, Mark::ink(stroke("a")), eraser, Mark::image(picture("p")), eraser};
    const auto groups = RevisionBatcher::split(canvas, marks, large, 32);
    ASSERT_TRUE(groups.has_value());
    EXPECT_EQ(*groups, (std::vector<std::vector<Mark>>{{marks[1], marks[3]}}));
    EXPECT_EQ(RevisionBatcher::split(canvas, {eraser, eraser}, large, 32), std::vector<std::vector<Mark>>{});
}

TEST(RevisionBatcher, EveryGroupFitsAndTheOrderIsKept) {
    std::vector<Mark> marks;
    for (uint32_t seed = 0; seed < 6; ++seed) {
        const auto kinds = everyKind(canvas, seed);
        marks.insert(marks.end(), kinds.begin(), kinds.end());
    }
    for (const int64_t limit : {int64_t{2000}, int64_t{5000}, int64_t{20000}, large}) {
        for (const int64_t maxImages : {int64_t{1}, int64_t{3}, int64_t{32}}) {
            const auto groups = RevisionBatcher::split(canvas, marks, limit, maxImages);
            ASSERT_TRUE(groups.has_value()) << limit;
            EXPECT_EQ(concatenated(*groups), marks);
            for (const auto& group : *groups) {
                EXPECT_FALSE(group.empty());
                EXPECT_LE(static_cast<int64_t>(RevisionCodec::encode(canvas, group).size()), limit);
                EXPECT_LE(std::count_if(group.begin(), group.end(),
                                        [](const Mark& m) { return m.image() && m.image()->hasImage(); }),
                          maxImages);
            }
        }
    }
}
