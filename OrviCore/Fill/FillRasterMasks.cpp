#include "OrviCore/Fill/FillRasterMasks.h"

#include "OrviCore/Render/Brushes.h"
#include "OrviCore/Render/DrawingContext.h"
#include "OrviCore/Render/ShapePainter.h"
#include "OrviCore/Render/StrokeRenderer.h"

#include <algorithm>
#include <cstring>

namespace orvi::FillRaster {

namespace {

constexpr uint32_t black = 0xFF000000;

// The surface's native ARGB words, rows packed together.
std::vector<uint32_t> premultipliedPixels(const PixelSurface& surface) {
    const size_t width = static_cast<size_t>(surface.width());
    const size_t height = static_cast<size_t>(surface.height());
    const std::span<const uint8_t> bytes = surface.bytes();
    std::vector<uint32_t> pixels(width * height);
    for (size_t y = 0; y < height; ++y) {
        std::memcpy(pixels.data() + y * width, bytes.data() + y * static_cast<size_t>(surface.stride()),
                    width * 4);
    }
    return pixels;
}

// A stamp that leaves every pixel of its footprint opaque.
bool hasHardStamp(const BrushSpec& spec) {
    const ProceduralStamp& stamp = *spec.stamp;
    return stamp.hardness == 1 && stamp.flow == 1 && stamp.flowJitter == 0 && !spec.grain && !spec.wetEdge &&
           !spec.sparkle;
}

// Draws the walls among `marks` in black; `asLines` turns soft stamp strokes into plain lines.
std::optional<PixelSurface> wallRaster(std::span<const Mark> marks, int width, int height, bool asLines) {
    if (std::none_of(marks.begin(), marks.end(), isWall)) {
        return std::nullopt;
    }
    std::optional<PixelSurface> surface = PixelSurface::make(width, height);
    if (!surface) {
        return std::nullopt;
    }
    {
        DrawingContext context(*surface);
        for (const Mark& mark : marks) {
            if (!isWall(mark)) {
                continue;
            }
            if (const Sticker* sticker = mark.image()) {
                ShapePainter::paint(context, *sticker, width, height, black);
                continue;
            }
            BrushSpec spec = Brushes::brush(*mark.ink());
            if (asLines && spec.stamp && !hasHardStamp(spec)) {
                spec.stamp.reset();
            }
            StrokeRenderer::paint(context, *mark.ink(), width, height, black, spec);
        }
    }
    return surface;
}

} // namespace

std::vector<uint8_t> alphas(const PixelSurface& surface) {
    const std::vector<uint32_t> words = premultipliedPixels(surface);
    std::vector<uint8_t> alpha(words.size());
    std::transform(words.begin(), words.end(), alpha.begin(),
                   [](uint32_t word) { return static_cast<uint8_t>(word >> 24); });
    return alpha;
}

bool isWall(const Mark& mark) {
    if (const Stroke* stroke = mark.ink()) {
        return Brushes::brush(*stroke).paint == BrushPaint::line;
    }
    const Sticker* sticker = mark.image();
    return sticker && sticker->shape;
}

BoundaryMasks boundaryMasksOf(std::span<const uint8_t> alpha, int width, int height) {
    BoundaryMasks masks{Mask(alpha.size()), Mask(alpha.size()), true};
    for (size_t i = 0; i < alpha.size(); ++i) {
        masks.solid[i] = alpha[i] >= solidAlpha;
        masks.soft[i] = alpha[i] > 0 && alpha[i] < solidAlpha;
    }
    int64_t interior = 0;
    int64_t opaque = 0;
    const size_t w = static_cast<size_t>(width);
    for (size_t y = 1; y + 1 < static_cast<size_t>(height); ++y) {
        for (size_t i = y * w + 1; i < y * w + w - 1; ++i) {
            if (masks.solid[i] && masks.solid[i - 1] && masks.solid[i + 1] && masks.solid[i - w] &&
                masks.solid[i + w]) {
                ++interior;
                opaque += alpha[i] >= 250;
            }
        }
    }
    masks.mostlyOpaque = static_cast<float>(opaque) >= 0.85f * static_cast<float>(interior);
    return masks;
}

std::optional<BoundaryMasks> boundaryMasks(std::span<const Mark> marks, int width, int height) {
    const std::optional<PixelSurface> surface = wallRaster(marks, width, height, false);
    if (!surface) {
        return std::nullopt;
    }
    return boundaryMasksOf(alphas(*surface), width, height);
}

std::optional<Mask> lineMask(std::span<const Mark> marks, int width, int height) {
    const std::optional<PixelSurface> surface = wallRaster(marks, width, height, true);
    if (!surface) {
        return std::nullopt;
    }
    Mask mask = alphas(*surface);
    for (uint8_t& pixel : mask) {
        pixel = pixel >= solidAlpha;
    }
    return mask;
}

bool coincides(std::span<const uint8_t> region, std::span<const uint8_t> solid,
               std::span<const uint8_t> coverage) {
    int64_t marked = 0;    // l
    int64_t uncovered = 0; // k: of the mark, outside the region
    int64_t flooded = 0;   // j
    int64_t spilled = 0;   // i: of the region, off the mark
    for (size_t p = 0; p < region.size(); ++p) {
        marked += solid[p] != 0;
        uncovered += solid[p] && !region[p];
        flooded += region[p] != 0;
        spilled += region[p] && !coverage[p];
    }
    return marked > 0 && flooded > 0 && 0.03f * static_cast<float>(marked) >= static_cast<float>(uncovered) &&
           0.03f * static_cast<float>(flooded) >= static_cast<float>(spilled);
}

bool liesInside(std::span<const uint8_t> region, std::span<const uint8_t> solid) {
    int64_t marked = 0;
    int64_t outside = 0;
    for (size_t p = 0; p < solid.size(); ++p) {
        marked += solid[p] != 0;
        outside += solid[p] && !region[p];
    }
    return marked > 0 && marked >= 100 * outside;
}

Mask sampledMask(const Fill& fill, int width, int height) {
    std::vector<int64_t> columns(static_cast<size_t>(width));
    for (int x = 0; x < width; ++x) {
        columns[static_cast<size_t>(x)] = x * fill.gridWidth / width;
    }
    Mask mask(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        const int64_t rowStart = y * fill.gridHeight / height * fill.gridWidth;
        uint8_t* out = mask.data() + static_cast<size_t>(y) * static_cast<size_t>(width);
        for (int x = 0; x < width; ++x) {
            out[x] = fill.covers(rowStart + columns[static_cast<size_t>(x)]);
        }
    }
    return mask;
}

std::vector<uint32_t> argbPixels(const PixelSurface& surface) {
    std::vector<uint32_t> pixels = premultipliedPixels(surface);
    for (uint32_t& pixel : pixels) {
        const uint32_t a = pixel >> 24;
        if (a == 0) {
            pixel = 0;
        } else if (a != 255) {
            const uint32_t value = pixel;
            const auto channel = [&](int shift) {
                return std::min(255u, (a / 2 + 255 * ((value >> shift) & 0xFF)) / a) << shift;
            };
            pixel = a << 24 | channel(16) | channel(8) | channel(0);
        }
    }
    return pixels;
}

Mask joined(Mask mask, std::span<const uint8_t> other) {
    for (size_t i = 0; i < mask.size(); ++i) {
        mask[i] = mask[i] || other[i];
    }
    return mask;
}

} // namespace orvi::FillRaster
