#pragma once

#include "OrviCore/Drawing/Sticker.h"
#include "OrviCore/Render/PixelSurface.h"
#include "TestFolders.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>

namespace orvi::testing {

// A picture sticker in the middle of the canvas, `width` of the canvas's width wide.
inline Sticker pictureSticker(float width, float aspect, float rotation = 0) {
    Sticker sticker;
    sticker.center = {0.5f, 0.5f};
    sticker.width = width;
    sticker.aspectRatio = aspect;
    sticker.rotationDegrees = rotation;
    return sticker;
}

inline uint32_t alphaOf(uint32_t argb) {
    return argb >> 24;
}
inline uint32_t redOf(uint32_t argb) {
    return (argb >> 16) & 0xFF;
}
inline uint32_t greenOf(uint32_t argb) {
    return (argb >> 8) & 0xFF;
}
inline uint32_t blueOf(uint32_t argb) {
    return argb & 0xFF;
}

// Straight alpha from premultiplied, rounded.
inline uint32_t straight(uint32_t argb) {
    const uint32_t a = alphaOf(argb);
    if (a == 0) {
        return 0;
    }
    const auto channel = [a](uint32_t c) { return std::min(255u, (c * 255 + a / 2) / a); };
    return a << 24 | channel(redOf(argb)) << 16 | channel(greenOf(argb)) << 8 | channel(blueOf(argb));
}

// Within `tolerance` in every channel.
// How many pixels of two surfaces of one size hold different alpha.
inline int alphasDiffering(const PixelSurface& a, const PixelSurface& b) {
    int differing = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            differing += alphaOf(a.pixel(x, y)) != alphaOf(b.pixel(x, y));
        }
    }
    return differing;
}

inline bool near(uint32_t a, uint32_t b, uint32_t tolerance) {
    for (int shift = 0; shift < 32; shift += 8) {
        const int x = static_cast<int>((a >> shift) & 0xFF);
        const int y = static_cast<int>((b >> shift) & 0xFF);
        if (static_cast<uint32_t>(x > y ? x - y : y - x) > tolerance) {
            return false;
        }
    }
    return true;
}

// Writes a picture for people to look at into the test build folder.
inline void writeForViewing(const PixelSurface& surface, const std::string& name) {
    const std::filesystem::path folder = std::filesystem::path(ORVI_TEST_OUTPUT_DIR) / "gallery";
    std::filesystem::create_directories(folder);
    surface.writePNG((folder / (name + ".png")).string());
}

} // namespace orvi::testing
