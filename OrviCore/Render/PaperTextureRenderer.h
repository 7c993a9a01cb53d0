#pragma once

#include "OrviCore/Render/PixelSurface.h"

#include <cstdint>
#include <optional>

namespace orvi {

struct PaperPreset;

// The paper behind a note: its colour and its pattern, measured from the image width so a paper
// looks alike at every size; the noise comes from the fixed grain hash.
namespace PaperTextureRenderer {

inline constexpr int maxSide = 2048;
inline constexpr uint32_t oldParchmentARGB = 0xFFF2E2C2u;

// None for a side outside 1...maxSide or when the pixels cannot be had.
std::optional<PixelSurface> render(const PaperPreset& preset, uint32_t argb, int width, int height);

// The solid colour laid down first: the first parchment keeps its own.
uint32_t baseARGB(const PaperPreset& preset, uint32_t argb);

} // namespace PaperTextureRenderer

} // namespace orvi
