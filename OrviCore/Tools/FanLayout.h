#pragma once

#include "OrviCore/Tools/WheelItem.h"

#include <array>
#include <cstdint>
#include <map>
#include <span>
#include <vector>

namespace orvi {

// A row of the tool fan above the wheel: a palette, a slider or a chooser.
enum class FanRow {
    fonts,
    frameStyle,
    shapeKind,
    cutTool,
    boxColour,
    textColour,
    ink,
    borderColour,
    size,
    opacity,
    boxOpacity,
    borderWidth,
    cornerRadius,
};

namespace fanRow {

inline constexpr std::array<FanRow, 13> allCases{
    FanRow::fonts,      FanRow::frameStyle,  FanRow::shapeKind,    FanRow::cutTool, FanRow::boxColour,
    FanRow::textColour, FanRow::ink,         FanRow::borderColour, FanRow::size,    FanRow::opacity,
    FanRow::boxOpacity, FanRow::borderWidth, FanRow::cornerRadius,
};

// Half the row's thickness, in points.
float half(FanRow row);
// The room left above the row when it is the fan's top row.
float topMargin(FanRow row);
bool isPalette(FanRow row);
bool isSlider(FanRow row);

// The rows the fan shows for a wheel item, from the top row down to the row nearest the wheel.
std::vector<FanRow> rows(const WheelItem& item);

} // namespace fanRow

// The geometry of the tool fan, in screen points measured upward from its foot.
namespace FanLayout {

inline constexpr float toolsUp = 48;
inline constexpr float firstRowUp = 126;
inline constexpr int64_t rowMillis = 260;
inline constexpr int64_t openMillis = 220;
inline constexpr float rowRise = 22;

// A tool shown in the wheel's window, `slot` tool positions from the window's centre.
struct ToolSlot {
    int64_t index;
    float slot;
    friend bool operator==(const ToolSlot&, const ToolSlot&) = default;
};

// The apex height of each row, stacked upward from the row nearest the wheel (rows top to bottom).
std::map<FanRow, float> apexes(std::span<const FanRow> rows);
// The whole fan's height above its foot.
float height(std::span<const FanRow> rows);

// The tools visible at turn position `centre`; the wheel wraps. Empty for no tools, a negative window
// or a position that is not a finite whole-number range.
std::vector<ToolSlot> toolWindow(int64_t count, float centre, int64_t visible);
// The tool at rest in the centre; a half rounds up.
int64_t settled(int64_t count, float centre);
// The turn position that brings tool `index` to the centre the short way round.
float nearestTurn(float current, int64_t index, int64_t count);

} // namespace FanLayout

} // namespace orvi
