#pragma once

#include "OrviCore/Drawing/RevisionEnums.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace orvi {

// The tool a stroke was drawn with. Its position in this list is its live number.
enum class DrawingTool {
    brush,
    eraser,
    pen,
    highlighter,
    fill,
    pencil,
    marker,
    airbrush,
    calligraphy,
    crayon,
    neon,
    chalk,
    rainbow,
    watercolour,
    glitter,
};

inline constexpr std::array<DrawingTool, 15> allDrawingTools{
    DrawingTool::brush,       DrawingTool::eraser,      DrawingTool::pen,     DrawingTool::highlighter,
    DrawingTool::fill,        DrawingTool::pencil,      DrawingTool::marker,  DrawingTool::airbrush,
    DrawingTool::calligraphy, DrawingTool::crayon,      DrawingTool::neon,    DrawingTool::chalk,
    DrawingTool::rainbow,     DrawingTool::watercolour, DrawingTool::glitter,
};

// The raw name: the saved-draft file, brush recipes and preferences use it.
std::string_view rawValue(DrawingTool tool);
// Exact and case-sensitive: "Brush" and " brush" are not names.
std::optional<DrawingTool> drawingToolNamed(std::string_view rawName);

// The number of the revision format, which has no eraser: it travels as the brush.
uint32_t revisionNumber(DrawingTool tool);
// Never fails: unknown numbers read as the brush.
DrawingTool drawingToolFromRevisionNumber(uint32_t number);

uint32_t liveNumber(DrawingTool tool);
std::optional<DrawingTool> drawingToolFromLiveNumber(uint32_t number);

namespace BrushVersion {
// Messages from older builds carry 0 for the first version.
uint32_t effective(uint32_t version);
} // namespace BrushVersion

namespace WireTextFont {
// Unspecified and unknown numbers read as the classic face.
RevisionWire::TextFont effective(uint32_t number);
} // namespace WireTextFont

} // namespace orvi
