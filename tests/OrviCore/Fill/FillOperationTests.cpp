#include "tests/OrviCore/Fill/FillColours.h"
#include "tests/OrviCore/Fill/FillOperationScene.h"

#include <gtest/gtest.h>

#include <limits>

using namespace orvi;
using fillColours::red;
using FillRaster::RegionResult;

namespace {

// A square ring 2 px thick along x, y = 6...18 on a 24 × 24 raster, open at the top by `gap` pixels.
FillScene ringScene(double gap) {
    FillScene scene;
    scene.width = 24;
    scene.height = 24;
    if (gap == 0) {
        scene.line("ring", {{6, 6}, {18, 6}, {18, 18}, {6, 18}, {6, 6}});
    } else {
        scene.line("ring", {{13 + gap / 2, 6}, {18, 6}, {18, 18}, {6, 18}, {6, 6}, {11 - gap / 2, 6}});
    }
    return scene;
}

void expectPicture(const FillScene& scene, const RegionResult& result, unsigned version,
                   const std::vector<std::string>& rows) {
    EXPECT_EQ(scene.draw(result), FillScene::picture(version, rows));
}

// A paint-over fill of the columns below `columns` on a 20 × 20 grid.
Fill leftColumns(std::string id, int columns, uint32_t argb) {
    std::vector<bool> cells(400);
    for (int i = 0; i < 400; ++i) {
        cells[static_cast<size_t>(i)] = i % 20 < columns;
    }
    Fill fill = *fixtures::fill(std::move(id), 20, 20, cells, argb);
    fill.algorithmVersion = Fill::paintOver;
    return fill;
}

} // namespace

TEST(FillOperation, AClosedRingFillsUnderTheLinesUpToTheirFarSide) {
    // A 2 px line between the region and other paper is claimed up to its centre plus one pixel:
    // all of it. The outer corners stay, being nearer the outside.
    const FillScene scene = ringScene(0);
    expectPicture(scene, scene.tap(12, 12), Fill::bordered,
                  {
                      "........................", "........................", "........................",
                      "........................", "........................", ".....#!!!!!!!!!!!!#.....",
                      ".....!!!!!!!!!!!!!!.....", ".....!!oooooooooo!!.....", ".....!!oooooooooo!!.....",
                      ".....!!oooooooooo!!.....", ".....!!oooooooooo!!.....", ".....!!oooooooooo!!.....",
                      ".....!!oooooooooo!!.....", ".....!!oooooooooo!!.....", ".....!!oooooooooo!!.....",
                      ".....!!oooooooooo!!.....", ".....!!oooooooooo!!.....", ".....!!!!!!!!!!!!!!.....",
                      ".....#!!!!!!!!!!!!#.....", "........................", "........................",
                      "........................", "........................", "........................",
                  });
}

TEST(FillOperation, ASmallGapIsBridgedAndAWideOneIsNot) {
    const FillScene narrow = ringScene(2);
    expectPicture(narrow, narrow.tap(12, 12), Fill::bordered,
                  {
                      "........................", "........................", "........................",
                      "........................", "........................", ".....#!!!!!..!!!!!#.....",
                      ".....!!!!!!oo!!!!!!.....", ".....!!oooooooooo!!.....", ".....!!oooooooooo!!.....",
                      ".....!!oooooooooo!!.....", ".....!!oooooooooo!!.....", ".....!!oooooooooo!!.....",
                      ".....!!oooooooooo!!.....", ".....!!oooooooooo!!.....", ".....!!oooooooooo!!.....",
                      ".....!!oooooooooo!!.....", ".....!!oooooooooo!!.....", ".....!!!!!!!!!!!!!!.....",
                      ".....#!!!!!!!!!!!!#.....", "........................", "........................",
                      "........................", "........................", "........................",
                  });
    const FillScene wide = ringScene(8);
    expectPicture(wide, wide.tap(12, 12), Fill::bordered,
                  {
                      "oooooooooooooooooooooooo", "oooooooooooooooooooooooo", "oooooooooooooooooooooooo",
                      "oooooooooooooooooooooooo", "oooooooooooooooooooooooo", "ooooo!!!oooooooo!!!ooooo",
                      "ooooo!!!oooooooo!!!ooooo", "ooooo!!oooooooooo!!ooooo", "ooooo!!oooooooooo!!ooooo",
                      "ooooo!!oooooooooo!!ooooo", "ooooo!!oooooooooo!!ooooo", "ooooo!!oooooooooo!!ooooo",
                      "ooooo!!oooooooooo!!ooooo", "ooooo!!oooooooooo!!ooooo", "ooooo!!oooooooooo!!ooooo",
                      "ooooo!!oooooooooo!!ooooo", "ooooo!!oooooooooo!!ooooo", "ooooo!!!!!!!!!!!!!!ooooo",
                      "ooooo!!!!!!!!!!!!!!ooooo", "oooooooooooooooooooooooo", "oooooooooooooooooooooooo",
                      "oooooooooooooooooooooooo", "oooooooooooooooooooooooo", "oooooooooooooooooooooooo",
                  });
}

TEST(FillOperation, NestedRingsFillTheBandOrTheCore) {
    FillScene scene = ringScene(0);
    scene.line("inner", {{10, 10}, {14, 10}, {14, 14}, {10, 14}, {10, 10}});
    expectPicture(scene, scene.tap(8, 12), Fill::bordered,
                  {
                      "........................", "........................", "........................",
                      "........................", "........................", ".....#!!!!!!!!!!!!#.....",
                      ".....!!!!!!!!!!!!!!.....", ".....!!oooooooooo!!.....", ".....!!oooooooooo!!.....",
                      ".....!!oo!!!!!!oo!!.....", ".....!!oo!!!!!!oo!!.....", ".....!!oo!!..!!oo!!.....",
                      ".....!!oo!!..!!oo!!.....", ".....!!oo!!!!!!oo!!.....", ".....!!oo!!!!!!oo!!.....",
                      ".....!!oooooooooo!!.....", ".....!!oooooooooo!!.....", ".....!!!!!!!!!!!!!!.....",
                      ".....#!!!!!!!!!!!!#.....", "........................", "........................",
                      "........................", "........................", "........................",
                  });
    expectPicture(scene, scene.tap(12, 12), Fill::bordered,
                  {
                      "........................", "........................", "........................",
                      "........................", "........................", ".....##############.....",
                      ".....##############.....", ".....##..........##.....", ".....##..........##.....",
                      ".....##..#!!!!#..##.....", ".....##..!!!!!!..##.....", ".....##..!!oo!!..##.....",
                      ".....##..!!oo!!..##.....", ".....##..!!!!!!..##.....", ".....##..#!!!!#..##.....",
                      ".....##..........##.....", ".....##..........##.....", ".....##############.....",
                      ".....##############.....", "........................", "........................",
                      "........................", "........................", "........................",
                  });
}

TEST(FillOperation, SoftPencilLinesStillHoldTheFill) {
    // Pencil stamps are soft and patchy; their plain-line walls keep the fill inside.
    FillScene scene;
    scene.width = 48;
    scene.height = 48;
    scene.line("pencil", {{12, 12}, {36, 12}, {36, 36}, {12, 36}, {12, 12}}, 3, 0xFF000000,
               DrawingTool::pencil);
    const RegionResult result = scene.tap(24, 24);
    ASSERT_TRUE(result.created());
    const Fill& fill = *result.created();
    EXPECT_EQ(fill.algorithmVersion, Fill::bordered);
    EXPECT_TRUE(fill.covers(24 + 48 * 24));
    EXPECT_TRUE(fill.covers(15 + 48 * 15));
    for (const int outside : {0, 47, 48 * 47, 48 * 48 - 1, 5 + 48 * 24, 24 + 48 * 42}) {
        EXPECT_FALSE(fill.covers(outside)) << outside;
    }
}

TEST(FillOperation, WithoutWallsTheVisibleRegionIsFilledOverEverything) {
    FillScene scene;
    const RegionResult result = scene.tap(4, 10);
    ASSERT_TRUE(result.created());
    EXPECT_EQ(result.created()->algorithmVersion, Fill::paintOver);
    EXPECT_EQ(result.created()->coveredCells(), 400);
    EXPECT_EQ(result.created()->colorARGB, red);
    EXPECT_EQ(result.created()->fillID, "new");
}

TEST(FillOperation, TappingALineThatIsItsOwnRegionRecoloursIt) {
    const FillScene scene = ringScene(0);
    EXPECT_EQ(scene.tap(6, 12), RegionResult::recolor("ring"));
    // Touching strokes of one colour are recoloured together, in mark order; another colour is not.
    FillScene cross;
    cross.line("b", {{4, 10}, {16, 10}});
    cross.line("blue", {{2, 2}, {6, 2}}, 2, 0xFF0000FF);
    cross.line("a", {{10, 4}, {10, 16}});
    EXPECT_EQ(cross.tap(10, 10), RegionResult::recolorMany({"b", "a"}));
}

TEST(FillOperation, AtMost32StrokesAreRecolouredByOneTap) {
    // A comb: one bar and its teeth, all black and touching.
    const auto comb = [](int teeth) {
        FillScene scene;
        scene.width = 210;
        scene.height = 30;
        scene.line("bar", {{4, 8}, {206, 8}});
        for (int t = 0; t < teeth; ++t) {
            const double x = 6 + 6 * t;
            scene.line("tooth" + std::to_string(t), {{x, 8}, {x, 24}});
        }
        return scene;
    };
    const RegionResult most = comb(31).tap(100, 8);
    ASSERT_TRUE(most.recolorMany());
    EXPECT_EQ(most.recolorMany()->size(), 32u);
    EXPECT_EQ(most.recolorMany()->front(), "bar");
    const RegionResult tooMany = comb(32).tap(100, 8);
    ASSERT_TRUE(tooMany.created());
    EXPECT_EQ(tooMany.created()->algorithmVersion, Fill::paintOver);
}

TEST(FillOperation, AStrokeTarget) {
    // An airbrush stroke is mostly translucent: recoloured whole, wherever the tap landed.
    FillScene soft;
    soft.line("spray", {{4, 10}, {16, 10}}, 4, 0xFF000000, DrawingTool::airbrush);
    EXPECT_EQ(soft.tap(0, 0, red, FillTarget::stroke("spray", 0xFF000000)), RegionResult::recolor("spray"));

    // A tap beside an opaque target snaps onto it within the finger's reach; the flood then also
    // takes a crossing stroke that may not be recoloured, so a fill covers both. Out of reach, the
    // target is recoloured.
    FillScene crossing;
    crossing.line("target", {{4, 10}, {16, 10}});
    crossing.line("other", {{10, 4}, {10, 16}});
    const FillTarget target = FillTarget::stroke("target", 0xFF000000);
    const auto tapBeside = [&](float reach) {
        FillRaster::FillRequest request;
        request.aspectRatio = {20, 20};
        request.tap = crossing.at(6.5, 13.5);
        request.colorARGB = red;
        request.target = target;
        request.fingerRadius = reach;
        request.editableIDs = std::set<std::string>{"target"};
        return FillRaster::operation(crossing.marks, {}, request, {20, 20});
    };
    const RegionResult snapped = tapBeside(0.2f);
    ASSERT_TRUE(snapped.created());
    EXPECT_EQ(snapped.created()->algorithmVersion, Fill::paintOver);
    EXPECT_TRUE(snapped.created()->covers(10 + 20 * 14));
    EXPECT_EQ(tapBeside(0.1f), RegionResult::recolor("target"));
    EXPECT_EQ(tapBeside(-1), RegionResult::recolor("target"));
    EXPECT_EQ(tapBeside(std::numeric_limits<float>::quiet_NaN()), RegionResult::recolor("target"));
}

TEST(FillOperation, AFillTargetThatIsTheRegionIsRecoloured) {
    FillScene scene;
    scene.marks = {Mark::fill(leftColumns("left", 8, red))};
    EXPECT_EQ(scene.tap(3, 10, 0xFF0000FF, FillTarget::fill("left", red)), RegionResult::recolor("left"));
    // Without the target the same tap makes a fill of its own.
    EXPECT_TRUE(scene.tap(3, 10, 0xFF0000FF).created());
}

TEST(FillOperation, PaintOverFillsWidenAndAbsorbTheirColour) {
    const auto columnsFrom = [](int first) {
        std::vector<bool> cells(400);
        for (int i = 0; i < 400; ++i) {
            cells[static_cast<size_t>(i)] = i % 20 >= first;
        }
        return Fill::packed(cells);
    };
    Fill dot = leftColumns("dot", 0, 0xFF00FF00);
    dot.packedMask[0] = 0x80;
    FillScene scene;
    // Under a newer green dot the red half is not absorbed, but the widening takes its edge column.
    scene.marks = {Mark::fill(leftColumns("left", 8, red)), Mark::fill(dot)};
    const RegionResult widened = scene.tap(15, 10, red);
    ASSERT_TRUE(widened.created());
    EXPECT_EQ(widened.created()->packedMask, columnsFrom(7));
    // On top of the note the same-coloured fill joins the new one.
    scene.marks = {Mark::fill(leftColumns("left", 8, red))};
    const RegionResult absorbed = scene.tap(15, 10, red);
    ASSERT_TRUE(absorbed.created());
    EXPECT_EQ(absorbed.created()->packedMask, columnsFrom(0));
    // A translucent colour neither matches the opaque red nor absorbs it.
    const RegionResult translucent = scene.tap(15, 10, 0x80FF0000);
    ASSERT_TRUE(translucent.created());
    EXPECT_EQ(translucent.created()->packedMask, columnsFrom(8));
}

TEST(FillOperation, TheTapIsClampedOntoTheRaster) {
    // Cells 0 and 19 of the top row are walled off from the rest by a black column each.
    FillScene scene;
    scene.line("left", {{2, -1}, {2, 21}});
    scene.line("right", {{18, -1}, {18, 21}});
    const auto tapAt = [&](float x) {
        FillRaster::FillRequest request;
        request.aspectRatio = {20, 20};
        request.tap = {x, 0.5f, {}, {}};
        return FillRaster::operation(scene.marks, {}, request, {20, 20});
    };
    const RegionResult atRight = tapAt(1.0f);
    ASSERT_TRUE(atRight.created());
    EXPECT_TRUE(atRight.created()->covers(19 + 20 * 10));
    EXPECT_FALSE(atRight.created()->covers(10 + 20 * 10));
    const RegionResult atLeft = tapAt(-3.0f);
    ASSERT_TRUE(atLeft.created());
    EXPECT_TRUE(atLeft.created()->covers(20 * 10));
    EXPECT_FALSE(atLeft.created()->covers(10 + 20 * 10));
    EXPECT_EQ(tapAt(std::numeric_limits<float>::infinity()), RegionResult::unchanged());
}

TEST(FillOperation, ACancelledTapChangesNothing) {
    const FillScene scene = ringScene(0);
    EXPECT_EQ(scene.tap(12, 12, red, FillTarget::newRegion(), [] { return true; }),
              RegionResult::unchanged());
    // Cancelled at any one of its polls, the tap answers unchanged; never asked again, it completes.
    // Each tap draws its walls anew, so that all of them poll alike.
    FillRaster::WallMemory& memory = FillRaster::WallMemory::shared();
    memory.forget();
    int polls = 0;
    ASSERT_TRUE(scene.tap(12, 12, red, FillTarget::newRegion(), [&] { return ++polls < 0; }).created());
    ASSERT_GT(polls, 4);
    for (int stop = 1; stop <= polls; ++stop) {
        memory.forget();
        int asked = 0;
        EXPECT_EQ(scene.tap(12, 12, red, FillTarget::newRegion(), [&] { return ++asked >= stop; }),
                  RegionResult::unchanged())
            << stop;
    }
}

// Choosing the fill tool draws the note's walls and rooms ahead of the first tap, which then makes
// the fill a tap on a note seen for the first time makes. A cancelled preparing keeps nothing.
TEST(FillOperation, WallsPreparedAheadGiveTheFirstTapItsFill) {
    FillRaster::WallMemory& memory = FillRaster::WallMemory::shared();
    const FillScene scene = ringScene(2);
    const FillRaster::Size raster{scene.width, scene.height};
    const Cancelled cancelled = [] { return true; };
    memory.forget();
    const RegionResult cold = scene.tap(12, 12);
    ASSERT_TRUE(cold.created());
    memory.forget();
    EXPECT_FALSE(FillRaster::prepareWalls(scene.marks, raster, cancelled));
    EXPECT_FALSE(memory.walls(scene.marks, scene.width, scene.height, cancelled));
    ASSERT_TRUE(FillRaster::prepareWalls(scene.marks, raster));
    // Kept, the walls and their rooms are found even by asks that are cancelled.
    const auto known = memory.walls(scene.marks, scene.width, scene.height, cancelled);
    ASSERT_TRUE(known);
    EXPECT_TRUE(known->rooms(3, cancelled));
    EXPECT_EQ(scene.tap(12, 12), cold);
    EXPECT_FALSE(FillRaster::prepareWalls({}, raster)) << "a note without walls has none to prepare";
    EXPECT_FALSE(FillRaster::prepareWalls(scene.marks, FillRaster::Size{0, 20}));
    memory.forget();
}

TEST(FillOperation, TheRasterFollowsTheCanvas) {
    FillRaster::FillRequest request;
    request.aspectRatio = {3, 4};
    request.tap = {0.5f, 0.5f, {}, {}};
    const RegionResult result = FillRaster::operation({}, {}, request);
    ASSERT_TRUE(result.created());
    EXPECT_EQ(result.created()->gridWidth, 1152);
    EXPECT_EQ(result.created()->gridHeight, 1536);
}
