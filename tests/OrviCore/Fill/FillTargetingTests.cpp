#include "OrviCore/Fill/FillTargeting.h"

#include "tests/OrviCore/Drawing/MarkFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace orvi;
using orvi::fixtures::at;

namespace orvi {
void PrintTo(const FillTarget& target, std::ostream* out) {
    const FillTarget::Recolour* payload = target.stroke() ? target.stroke() : target.fill();
    *out << "kind " << static_cast<int>(target.kind());
    if (payload) {
        *out << " " << payload->id << " " << std::hex << payload->currentARGB;
    }
}
} // namespace orvi

namespace {

constexpr CanvasAspectRatio squareCanvas{1, 1};
const FillTargeting::Editable anyone = [](const std::string&) { return true; };
const FillTargeting::Editable nobody = [](const std::string&) { return false; };

// A pen line across the middle, half width 0.01.
Mark line(std::string id = "line", DrawingTool tool = DrawingTool::pen, float width = 0.02f) {
    return Mark::ink(
        *fixtures::stroke(std::move(id), {at(0.2f, 0.5f), at(0.8f, 0.5f)}, tool, 0xFF112233, width));
}

// A 10 × 10 fill painted everywhere.
Mark wholeFill(std::string id, uint32_t version) {
    Fill fill = *fixtures::fill(std::move(id), 10, 10, std::vector<bool>(100, true), 0xFF00FF00);
    fill.algorithmVersion = version;
    return Mark::fill(fill);
}

Mark stickerOverMiddle() {
    return Mark::image(*fixtures::sticker("sticker", at(0.5f, 0.5f), 0.2f));
}

FillTarget targetOf(const std::vector<Mark>& marks, NormalizedPoint tap, float tolerance = 0,
                    const FillTargeting::Editable& editable = anyone) {
    return FillTargeting::target(marks, tap, squareCanvas, tolerance, editable);
}

} // namespace

TEST(FillTargeting, TapsOffTheCanvasFindNothing) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_EQ(targetOf({}, at(1, 0)), FillTarget::newRegion());
    EXPECT_EQ(targetOf({}, at(0, 1)), FillTarget::newRegion());
    for (const NormalizedPoint tap : {at(1.0001f, 0.5f), at(0.5f, -0.001f), at(inf, 0.5f), at(0.5f, nan)}) {
        EXPECT_EQ(targetOf({line()}, tap), FillTarget::noTarget()) << tap.x << "," << tap.y;
    }
}

TEST(FillTargeting, AStrokeIsHitWithinItsHalfWidth) {
    const std::vector<Mark> marks{line(), Mark::restyle(*fixtures::restyle("edit", "line", 0xFF445566))};
    EXPECT_EQ(targetOf(marks, at(0.5f, 0.509f)), FillTarget::stroke("line", 0xFF445566));
    EXPECT_EQ(targetOf(marks, at(0.192f, 0.5f)), FillTarget::stroke("line", 0xFF445566)); // round end
    EXPECT_EQ(targetOf(marks, at(0.5f, 0.512f)), FillTarget::newRegion());
    EXPECT_EQ(targetOf(marks, at(0.185f, 0.5f)), FillTarget::newRegion());
    EXPECT_EQ(targetOf(marks, at(0.5f, 0.5f), 0, nobody), FillTarget::noTarget());
}

TEST(FillTargeting, VerticalDistancesAreInCanvasWidths) {
    // On a 3:4 canvas a vertical offset of 0.0074 of the height is 0.00987 of the width.
    const CanvasAspectRatio portrait{3, 4};
    EXPECT_EQ(FillTargeting::target({line()}, at(0.5f, 0.5074f), portrait, 0, anyone).kind(),
              FillTarget::Kind::stroke);
    EXPECT_EQ(FillTargeting::target({line()}, at(0.5f, 0.5076f), portrait, 0, anyone).kind(),
              FillTarget::Kind::newRegion);
}

TEST(FillTargeting, OnePointAndZeroLengthSegmentsAreDiscs) {
    for (const std::vector<NormalizedPoint>& points :
         {std::vector{at(0.5f, 0.5f)}, std::vector{at(0.5f, 0.5f), at(0.5f, 0.5f)}}) {
        const std::vector<Mark> marks{
            Mark::ink(*fixtures::stroke("dot", points, DrawingTool::pen, 0xFF000000))};
        EXPECT_EQ(targetOf(marks, at(0.507f, 0.507f)).kind(), FillTarget::Kind::stroke);    // 0.0099 away
        EXPECT_EQ(targetOf(marks, at(0.508f, 0.508f)).kind(), FillTarget::Kind::newRegion); // 0.0113
    }
}

TEST(FillTargeting, TheBrushWidensTheReach) {
    // The highlighter renders three times its stored width: half width 0.03 for a stored 0.02.
    const std::vector<Mark> marks{line("wide", DrawingTool::highlighter)};
    EXPECT_EQ(targetOf(marks, at(0.5f, 0.529f)).kind(), FillTarget::Kind::stroke);
    EXPECT_EQ(targetOf(marks, at(0.5f, 0.531f)).kind(), FillTarget::Kind::newRegion);
}

TEST(FillTargeting, ErasersAreSeenThrough) {
    const std::vector<Mark> marks{wholeFill("paint", Fill::paintOver), line("rub", DrawingTool::eraser)};
    EXPECT_EQ(targetOf(marks, at(0.5f, 0.5f)), FillTarget::fill("paint", 0xFF00FF00));
    EXPECT_EQ(targetOf(marks, at(0.5f, 0.5f), 0, nobody), FillTarget::noTarget());
}

TEST(FillTargeting, ALineUnderABorderedFillAnswersForIt) {
    EXPECT_EQ(targetOf({line(), wholeFill("under", Fill::bordered)}, at(0.5f, 0.5f)),
              FillTarget::stroke("line", 0xFF112233));
    EXPECT_EQ(targetOf({line(), wholeFill("over", Fill::paintOver)}, at(0.5f, 0.5f)),
              FillTarget::fill("over", 0xFF00FF00));
    // Off the line, or with only an eraser below, the bordered fill answers itself.
    EXPECT_EQ(targetOf({line(), wholeFill("under", Fill::bordered)}, at(0.5f, 0.3f)),
              FillTarget::fill("under", 0xFF00FF00));
    EXPECT_EQ(
        targetOf({line("rub", DrawingTool::eraser), wholeFill("under", Fill::bordered)}, at(0.5f, 0.5f)),
        FillTarget::fill("under", 0xFF00FF00));
    EXPECT_EQ(targetOf({line(), wholeFill("under", Fill::bordered)}, at(0.5f, 0.5f), 0, nobody),
              FillTarget::noTarget());
}

TEST(FillTargeting, AStickerHidesWhatLiesBelowFromTheExactPass) {
    const std::vector<Mark> marks{line(), stickerOverMiddle()};
    EXPECT_EQ(targetOf(marks, at(0.5f, 0.5f)), FillTarget::newRegion());
    // The near-miss pass looks under stickers.
    EXPECT_EQ(targetOf(marks, at(0.5f, 0.5f), 0.02f), FillTarget::stroke("line", 0xFF112233));
    // A caller's own cover test replaces the rectangle.
    const FillTargeting::ImageCovers never = [](const Sticker&, const NormalizedPoint&) { return false; };
    EXPECT_EQ(FillTargeting::target(marks, at(0.5f, 0.5f), squareCanvas, 0, anyone, never),
              FillTarget::stroke("line", 0xFF112233));
}

TEST(FillTargeting, TheNearMissPassTakesOnlyThinnerStrokes) {
    const std::vector<Mark> thin{line()};
    EXPECT_EQ(targetOf(thin, at(0.5f, 0.525f), 0.02f), FillTarget::stroke("line", 0xFF112233));
    EXPECT_EQ(targetOf(thin, at(0.5f, 0.535f), 0.02f), FillTarget::newRegion());
    EXPECT_EQ(targetOf(thin, at(0.5f, 0.525f), 0.02f, nobody), FillTarget::newRegion());
    // Half width 0.02 equals the tolerance: not considered.
    EXPECT_EQ(targetOf({line("equal", DrawingTool::pen, 0.04f)}, at(0.5f, 0.535f), 0.02f),
              FillTarget::newRegion());
}

TEST(FillTargeting, EditableIsAskedOnlyForTheDecidingMark) {
    std::vector<std::string> asked;
    const FillTargeting::Editable record = [&](const std::string& id) {
        asked.push_back(id);
        return true;
    };
    targetOf({line("low"), line("high")}, at(0.5f, 0.5f), 0, record);
    EXPECT_EQ(asked, std::vector<std::string>{"high"});
}

TEST(FillTargeting, FillsNearLooksInADiscOfCells) {
    // A 10 × 10 fill with only cell (7, 5) painted; the tap's cell is (5, 5).
    std::vector<bool> cells(100, false);
    cells[7 + 10 * 5] = true;
    const Mark one = Mark::fill(*fixtures::fill("one", 10, 10, cells));
    const NormalizedPoint tap = at(0.55f, 0.55f);
    EXPECT_TRUE(FillTargeting::fillsNear({one}, tap, 0).empty());
    EXPECT_TRUE(FillTargeting::fillsNear({one}, tap, 1).empty());
    EXPECT_EQ(FillTargeting::fillsNear({one}, tap, 2).size(), 1u);
    // (7, 7) is 2√2 away: outside a disc of radius 2, inside one of 3.
    std::vector<bool> corner(100, false);
    corner[7 + 10 * 7] = true;
    const Mark diagonal = Mark::fill(*fixtures::fill("diagonal", 10, 10, corner));
    EXPECT_TRUE(FillTargeting::fillsNear({diagonal}, tap, 2).empty());
    EXPECT_EQ(FillTargeting::fillsNear({diagonal}, tap, 3).size(), 1u);
    // A tap past the edge clamps onto the edge cell.
    EXPECT_EQ(FillTargeting::fillsNear({one}, at(0.75f, 5.0f), 0).size(), 0u);
    cells[7 + 10 * 9] = true;
    EXPECT_EQ(
        FillTargeting::fillsNear({Mark::fill(*fixtures::fill("edge", 10, 10, cells))}, at(0.75f, 5.0f), 0)
            .size(),
        1u);
    // However far out, a finite tap lands on the edge cell.
    const float far = std::numeric_limits<float>::max();
    EXPECT_EQ(
        FillTargeting::fillsNear({Mark::fill(*fixtures::fill("edge", 10, 10, cells))}, at(0.75f, far), 0)
            .size(),
        1u);
    EXPECT_TRUE(FillTargeting::fillsNear({one}, at(-far, far), 0).empty());
    EXPECT_TRUE(FillTargeting::fillsNear({one}, at(std::nanf(""), 0.5f), 5).empty());
    EXPECT_TRUE(FillTargeting::fillsNear({one}, tap, -1).empty());
}

TEST(FillTargeting, FillsNearNamesEachFillOnceNewestFirst) {
    const Mark older = Mark::fill(*fixtures::fill("same", 10, 10, std::vector<bool>(100, true), 0xFF000001));
    const Mark newer = Mark::fill(*fixtures::fill("same", 10, 10, std::vector<bool>(100, true), 0xFF000002));
    const Mark empty = Mark::fill(*fixtures::fill("same", 10, 10, {}, 0xFF000003));
    const Mark other = Mark::fill(*fixtures::fill("other", 10, 10, std::vector<bool>(100, true)));
    const auto found = FillTargeting::fillsNear({older, other, newer}, at(0.5f, 0.5f), 0);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].colorARGB, 0xFF000002u);
    EXPECT_EQ(found[1].fillID, "other");
    // A newer namesake that misses leaves room for the older one.
    const auto behind = FillTargeting::fillsNear({older, empty}, at(0.5f, 0.5f), 0);
    ASSERT_EQ(behind.size(), 1u);
    EXPECT_EQ(behind[0].colorARGB, 0xFF000001u);
}
