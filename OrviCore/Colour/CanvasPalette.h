#pragma once

#include "OrviCore/Drawing/DrawingTool.h"

#include <array>
#include <cstdint>

// The canvas's default ink, its palette and the bounds of stroke width and opacity.
namespace orvi::CanvasPalette {

inline constexpr uint32_t defaultColor = 0xFF1B1B1F;
inline constexpr float minRenderedWidth = 0.004f;
inline constexpr float maxRenderedWidth = 0.18f;
inline constexpr float defaultWidth = 0.012f;
inline constexpr float minOpacity = 0.03f;
inline constexpr int paletteSlots = 10;

inline constexpr std::array<uint32_t, paletteSlots> colors{
    0xFF1B1B1F, // near black
    0xFFE53935, // red
    0xFFFB8C00, // orange
    0xFFFDD835, // yellow
    0xFF43A047, // green
    0xFF1E88E5, // blue
    0xFF8E24AA, // purple
    0xFF6D4C41, // brown
    0xFFF06292, // pink
    0xFFFFFFFF, // white
};

// The width slider maps its position exponentially onto the rendered width range; a stroke stores
// the rendered width divided by its tool's newest width factor.
float widthAt(DrawingTool tool, float fraction);
float fractionOf(DrawingTool tool, float width);

} // namespace orvi::CanvasPalette
