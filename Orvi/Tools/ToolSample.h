#pragma once

#include "OrviCore/Drawing/Stroke.h"
#include "OrviCore/Tools/WheelItem.h"

#include <cstdint>
#include <optional>
#include <span>

namespace orvi {

// The sample stroke the tool wheel editor shows beside a drawing tool: one full wave across the
// middle, in the tool's brush with the current ink and glitter colours.
namespace toolSample {

inline constexpr int points = 48;

// None for the eraser and fill, the write, image, sticker and shape items, a preset without a
// drawing tool as its base, and a stroke the checks refuse.
std::optional<Stroke> stroke(const WheelItem& item, uint32_t ink, std::span<const uint32_t> glitterColors);

// The stroke as thick as on a canvas `canvasWidth` wide, at most 40 % of a preview `height` high,
// for a preview `width` wide; none when there is nothing to draw.
std::optional<Stroke> fitted(const Stroke& stroke, double width, double height, double canvasWidth);

} // namespace toolSample

} // namespace orvi
