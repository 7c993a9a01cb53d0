#include "OrviCore/Drawing/DrawingTool.h"

#include "OrviCore/Drawing/CaseNames.h"

namespace orvi {

namespace {

constexpr std::array<std::string_view, allDrawingTools.size()> toolRawNames{
    "brush",       "eraser", "pen",  "highlighter", "fill",    "pencil",      "marker",  "airbrush",
    "calligraphy", "crayon", "neon", "chalk",       "rainbow", "watercolour", "glitter",
};

} // namespace

std::string_view rawValue(DrawingTool tool) {
    return toolRawNames[liveNumber(tool)];
}

std::optional<DrawingTool> drawingToolNamed(std::string_view rawName) {
    return caseNamed(allDrawingTools, rawName, [](DrawingTool tool) { return rawValue(tool); });
}

uint32_t revisionNumber(DrawingTool tool) {
    // From the pen on the two numbers agree; the brush and the eraser both travel as 1.
    const uint32_t live = liveNumber(tool);
    return live <= 1 ? 1 : live;
}

DrawingTool drawingToolFromRevisionNumber(uint32_t number) {
    if (number < 2 || number > 14) {
        return DrawingTool::brush;
    }
    return allDrawingTools[number];
}

uint32_t liveNumber(DrawingTool tool) {
    return static_cast<uint32_t>(tool);
}

std::optional<DrawingTool> drawingToolFromLiveNumber(uint32_t number) {
    if (number >= allDrawingTools.size()) {
        return std::nullopt;
    }
    return allDrawingTools[number];
}

uint32_t BrushVersion::effective(uint32_t version) {
    return version == 0 ? 1 : version;
}

RevisionWire::TextFont WireTextFont::effective(uint32_t number) {
    const auto font = RevisionWire::fromRaw<RevisionWire::TextFont>(number);
    if (!font || *font == RevisionWire::TextFont::unspecified) {
        return RevisionWire::TextFont::classic;
    }
    return *font;
}

} // namespace orvi
