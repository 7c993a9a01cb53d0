#pragma once

#include "OrviCore/Drawing/Brushes.h"
#include "OrviCore/Drawing/Mark.h"
#include "OrviCore/Render/DrawingContext.h"
#include "OrviCore/Render/Pictures.h"
#include "OrviCore/Render/PixelSurface.h"

#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace orvi::testing {

inline const Pictures noPictures;

// A pen stroke of the current brush through the points, y in the middle unless given.
inline Mark penStroke(std::string id, std::vector<float> xs, uint32_t argb, float y = 0.5f) {
    Stroke stroke;
    stroke.strokeID = std::move(id);
    stroke.tool = DrawingTool::pen;
    stroke.colorARGB = argb;
    stroke.width = 0.02f;
    stroke.brushVersion = Brushes::current(DrawingTool::pen).version;
    for (const float x : xs) {
        stroke.points.push_back({x, y});
    }
    return Mark::ink(std::move(stroke));
}

// A square outline of half the canvas width round the middle.
inline Mark squareShape(uint32_t argb) {
    Sticker sticker;
    sticker.stickerID = "shape";
    sticker.center = {0.5f, 0.5f};
    sticker.width = 0.5f;
    sticker.shape = PlacedShape{ShapeKind::rectangle, argb, 0.02f, 0};
    return Mark::image(std::move(sticker));
}

// A picture whose premultiplied pixels `colour(x, y)` gives, set one by one.
template <typename Colour>
PixelSurface pixelwise(int width, int height, Colour&& colour, PixelFormat format = PixelFormat::argb32) {
    PixelSurface surface = *PixelSurface::make(width, height, format);
    std::span<uint8_t> bytes = surface.bytes();
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint32_t word = colour(x, y);
            std::memcpy(bytes.data() + y * surface.stride() + x * 4, &word, 4);
        }
    }
    surface.markDirty();
    return surface;
}

// A picture of one premultiplied colour, or of another on its right half.
inline PixelSurface picture(int width, int height, uint32_t argb, std::optional<uint32_t> rightARGB = {},
                            PixelFormat format = PixelFormat::argb32) {
    return pixelwise(
        width, height, [&](int x, int) { return rightARGB && x >= width / 2 ? *rightARGB : argb; }, format);
}

} // namespace orvi::testing
