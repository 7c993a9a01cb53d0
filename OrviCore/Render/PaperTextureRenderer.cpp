#include "OrviCore/Render/PaperTextureRenderer.h"

#include "OrviCore/Drawing/DrawingCatalog.h"
#include "OrviCore/Drawing/PaperGrain.h"
#include "OrviCore/Render/DrawingContext.h"
#include "OrviCore/Render/PixelOver.h"

#include <algorithm>
#include <vector>

#include <cmath>

namespace orvi::PaperTextureRenderer {

namespace {

RGBA bytes(int red, int green, int blue, int alpha) {
    return {red / 255.0, green / 255.0, blue / 255.0, alpha / 255.0};
}

void parchmentTint(DrawingContext& context, double width, double height) {
    context.setFillColour(bytes(200, 160, 100, 26));
    context.fillRect({0, 0, width, height});
}

// A radial gradient from the middle out to the corners, clear up to 0.55 of the way and then
// darkening to 58/255 at the corners, computed per pixel from a table of its shades: Cairo's
// general radial gradient is far slower over a whole page.
void vignette(PixelSurface& surface) {
    constexpr double clear = 0.55;
    constexpr int steps = 4096;
    static const std::vector<uint32_t> shades = [] {
        std::vector<uint32_t> table(steps + 1);
        for (int k = 0; k <= steps; ++k) {
            const double alpha = static_cast<double>(k) / steps * 58 / 255;
            table[static_cast<size_t>(k)] =
                PixelOver::premultiplied({107 / 255.0, 74 / 255.0, 30 / 255.0, alpha});
        }
        return table;
    }();
    const double halfWidth = surface.width() / 2.0;
    const double halfHeight = surface.height() / 2.0;
    const double reach = std::hypot(halfWidth, halfHeight);
    const std::span<uint8_t> rows = surface.bytes();
    for (int y = 0; y < surface.height(); ++y) {
        auto* row = reinterpret_cast<uint32_t*>(rows.data() + static_cast<size_t>(y) *
                                                                  static_cast<size_t>(surface.stride()));
        const double dy = y + 0.5 - halfHeight;
        for (int x = 0; x < surface.width(); ++x) {
            const double dx = x + 0.5 - halfWidth;
            const double t = std::sqrt(dx * dx + dy * dy) / reach;
            if (t > clear) {
                const double share = std::min((t - clear) / (1 - clear), 1.0);
                PixelOver::over(row[x], shades[static_cast<size_t>(share * steps + 0.5)]);
            }
        }
    }
    surface.markDirty();
}

// One square per cell, darker or lighter by the grain hash; the cells are whole pixels, so they
// are painted straight into the pixels.
void noise(PixelSurface& surface) {
    const int width = surface.width();
    const int cell = width < 600 ? 1 : width / 600;
    const uint32_t dark = PixelOver::premultiplied(bytes(0, 0, 0, 12));
    const uint32_t light = PixelOver::premultiplied(bytes(255, 255, 255, 16));
    const std::span<uint8_t> rows = surface.bytes();
    for (int y = 0; y < surface.height(); ++y) {
        auto* row = reinterpret_cast<uint32_t*>(rows.data() + static_cast<size_t>(y) *
                                                                  static_cast<size_t>(surface.stride()));
        const int j = y / cell;
        for (int i = 0; i * cell < width; ++i) {
            const uint32_t shade = PaperGrain::value(i, j) < 0.5f ? dark : light;
            for (int x = i * cell; x < std::min(width, (i + 1) * cell); ++x) {
                PixelOver::over(row[x], shade);
            }
        }
    }
    surface.markDirty();
}

} // namespace

uint32_t baseARGB(const PaperPreset& preset, uint32_t argb) {
    return preset.kind == "parchment" && preset.version < 2 ? oldParchmentARGB : argb;
}

std::optional<PixelSurface> render(const PaperPreset& preset, uint32_t argb, int width, int height) {
    if (width < 1 || height < 1 || width > maxSide || height > maxSide) {
        return std::nullopt;
    }
    std::optional<PixelSurface> surface = PixelSurface::make(width, height);
    if (!surface) {
        return std::nullopt;
    }
    DrawingContext context(*surface);
    const double w = width;
    const double h = height;
    context.setFillColour(RGBA::fromARGB(baseARGB(preset, argb)));
    context.fillRect({0, 0, w, h});
    const std::string& kind = preset.kind;
    if (kind == "parchment" && preset.version >= 2) {
        parchmentTint(context, w, h);
        vignette(*surface);
    }
    const RGBA ink = RGBA::fromARGB(static_cast<uint32_t>(preset.inkArgb));
    const double spacing = w * preset.spacing;
    const double lineWidth = w * preset.lineWidth;
    if (spacing > 0 && (kind == "ruled" || kind == "grid")) {
        for (double y = spacing; y < h; y += spacing) {
            context.moveTo(0, y);
            context.lineTo(w, y);
        }
        if (kind == "grid") {
            for (double x = spacing; x < w; x += spacing) {
                context.moveTo(x, 0);
                context.lineTo(x, h);
            }
        }
        context.setStrokeColour(ink);
        context.strokePath(lineWidth);
    }
    if (spacing > 0 && kind == "dots") {
        context.setFillColour(ink);
        for (double y = spacing; y < h; y += spacing) {
            for (double x = spacing; x < w; x += spacing) {
                context.addEllipse({x - lineWidth, y - lineWidth, 2 * lineWidth, 2 * lineWidth});
            }
        }
        context.fillPath();
    }
    if (kind == "parchment" || kind == "textured") {
        noise(*surface);
    }
    return surface;
}

} // namespace orvi::PaperTextureRenderer
