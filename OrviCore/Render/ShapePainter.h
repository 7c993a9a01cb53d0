#pragma once

#include "OrviCore/Render/DrawingContext.h"

#include <cstdint>
#include <optional>

namespace orvi {

struct Sticker;

namespace ShapePainter {

// Strokes a shape sticker's outline, never filled, on a canvas of `width` × `height` pixels.
// Stickers without a shape or without a finite positive size draw nothing.
void paint(DrawingContext& context, const Sticker& sticker, double width, double height,
           std::optional<uint32_t> colorOverride = std::nullopt);

} // namespace ShapePainter

} // namespace orvi
