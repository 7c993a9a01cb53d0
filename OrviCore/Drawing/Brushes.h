#pragma once

#include "OrviCore/Drawing/BrushSpec.h"
#include "OrviCore/Drawing/DrawingTool.h"

#include <cstdint>
#include <vector>

namespace orvi {

struct Stroke;

// The append-only version lists of every tool's brush: a stroke keeps rendering with the version
// it was drawn with after newer ones are added.
namespace Brushes {

// Oldest first, numbered 1, 2, 3... without gaps; never empty.
const std::vector<BrushSpec>& versions(DrawingTool tool);
// The newest version, which new strokes record.
const BrushSpec& current(DrawingTool tool);
// The newest version not above `version`; the oldest when every version is above it.
const BrushSpec& spec(DrawingTool tool, uint32_t version);
// The tools offered for drawing, in offer order; the marker is not among them.
const std::vector<DrawingTool>& offered();

// The brush settings a stroke renders with: its recipe's when it carries one, else its tool's at
// its version.
BrushSpec brush(const Stroke& stroke);

} // namespace Brushes

} // namespace orvi
