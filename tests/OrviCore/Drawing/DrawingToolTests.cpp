#include "OrviCore/Drawing/DrawingTool.h"

#include <gtest/gtest.h>

using namespace orvi;
using RevisionWire::TextFont;

TEST(DrawingTool, RawNamesAreExact) {
    EXPECT_EQ(drawingToolNamed("brush"), DrawingTool::brush);
    EXPECT_EQ(drawingToolNamed("watercolour"), DrawingTool::watercolour);
    EXPECT_EQ(drawingToolNamed("Brush"), std::nullopt);
    EXPECT_EQ(drawingToolNamed(" brush"), std::nullopt);
    EXPECT_EQ(drawingToolNamed(""), std::nullopt);
    for (const DrawingTool tool : allDrawingTools) {
        EXPECT_EQ(drawingToolNamed(rawValue(tool)), tool);
    }
}

TEST(DrawingTool, RevisionNumbers) {
    const struct {
        uint32_t number;
        DrawingTool tool;
    } cases[] = {{0, DrawingTool::brush},  {1, DrawingTool::brush},        {2, DrawingTool::pen},
                 {4, DrawingTool::fill},   {13, DrawingTool::watercolour}, {14, DrawingTool::glitter},
                 {15, DrawingTool::brush}, {99, DrawingTool::brush}};
    for (const auto& c : cases) {
        EXPECT_EQ(drawingToolFromRevisionNumber(c.number), c.tool) << c.number;
    }
    EXPECT_EQ(revisionNumber(DrawingTool::brush), 1u);
    EXPECT_EQ(revisionNumber(DrawingTool::eraser), 1u);
    EXPECT_EQ(revisionNumber(DrawingTool::highlighter), 3u);
    EXPECT_EQ(revisionNumber(DrawingTool::glitter), 14u);
    EXPECT_EQ(drawingToolFromRevisionNumber(revisionNumber(DrawingTool::eraser)), DrawingTool::brush);
    // The revision format's own tool enumeration agrees with every tool but the eraser.
    for (const DrawingTool tool : allDrawingTools) {
        if (tool != DrawingTool::eraser) {
            EXPECT_EQ(RevisionWire::fromRaw<RevisionWire::Tool>(revisionNumber(tool)).has_value(), true);
            EXPECT_EQ(drawingToolFromRevisionNumber(revisionNumber(tool)), tool);
        }
    }
}

TEST(DrawingTool, LiveNumbersArePositions) {
    for (uint32_t i = 0; i < allDrawingTools.size(); ++i) {
        EXPECT_EQ(liveNumber(allDrawingTools[i]), i);
        EXPECT_EQ(drawingToolFromLiveNumber(i), allDrawingTools[i]);
    }
    EXPECT_EQ(drawingToolFromLiveNumber(14), DrawingTool::glitter);
    EXPECT_EQ(drawingToolFromLiveNumber(15), std::nullopt);
}

TEST(DrawingTool, EffectiveNumbersFromMessages) {
    EXPECT_EQ(BrushVersion::effective(0), 1u);
    EXPECT_EQ(BrushVersion::effective(1), 1u);
    EXPECT_EQ(BrushVersion::effective(2), 2u);
    EXPECT_EQ(BrushVersion::effective(4000000000u), 4000000000u);
    EXPECT_EQ(WireTextFont::effective(0), TextFont::classic);
    EXPECT_EQ(WireTextFont::effective(7), TextFont::handwritten);
    EXPECT_EQ(WireTextFont::effective(15), TextFont::groovy);
    EXPECT_EQ(WireTextFont::effective(16), TextFont::classic);
    EXPECT_EQ(WireTextFont::effective(200), TextFont::classic);
}
