#pragma once

#include "OrviCore/Render/DrawingContext.h"
#include "OrviCore/Render/PixelSurface.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace orvi {

// Straight-alpha RGBA bytes for encoders: width × height × 4 bytes, rows top to bottom, each
// pixel red, green, blue, alpha.
namespace MediaPixels {

using Painting = std::function<void(DrawingContext& context, double width, double height)>;

// The picture drawn at the origin at its own size into a transparent buffer of width × height.
std::optional<std::vector<uint8_t>> imagePixels(int width, int height, const PixelSurface& image);
// What `paint` draws, y growing downward; everything it leaves alone stays fully transparent.
std::optional<std::vector<uint8_t>> paintedPixels(int width, int height, const Painting& paint);

// Premultiplied RGBA to straight, in place: each colour c of a pixel with alpha a strictly between
// 0 and 255 becomes min(255, (c × 255 + a div 2) div a).
void unpremultiply(std::span<uint8_t> rgba);

} // namespace MediaPixels

} // namespace orvi
