#pragma once

#include "OrviCore/Render/PixelSurface.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// WebP bodies from straight-alpha RGBA bytes (width × height × 4, rows top to bottom) or from a
// picture. Every form is absent for a bad size or quality, or when libwebp fails.
namespace orvi::WebPEncoder {

// Lossy at `quality` 0...100; the alpha channel is kept.
std::optional<std::vector<uint8_t>> encode(std::span<const uint8_t> rgba, int width, int height, int quality);
std::optional<std::vector<uint8_t>> encode(const PixelSurface& image, int quality);

// Lossless, and exact: the colour of a fully transparent pixel survives too.
std::optional<std::vector<uint8_t>> encodeLossless(std::span<const uint8_t> rgba, int width, int height);

} // namespace orvi::WebPEncoder
