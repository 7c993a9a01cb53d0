#include "OrviCore/Render/PaperTextureRenderer.h"

#include "OrviCore/Render/DrawingCatalog.h"
#include "OrviCore/Render/DrawingContext.h"
#include "OrviCore/Render/PaperGrain.h"

#include <cmath>

namespace orvi::PaperTextureRenderer {

namespace {

RGBA bytes(int red, int green, int blue, int alpha) {
    return {red / 255.0, green / 255.0, blue / 255.0, alpha / 255.0};
}

void parchmentTint(DrawingContext& context, double width, double height) {
    context.setFillColour(bytes(200, 160, 100, 26));
    context.fillRect({0, 0, width, height});
    const GradientStop stops[] = {
        {0, bytes(107, 74, 30, 0)}, {0.55, bytes(107, 74, 30, 0)}, {1, bytes(107, 74, 30, 58)}};
    context.drawRadialGradient(width / 2, height / 2, 0, std::hypot(width / 2, height / 2), stops, true);
}

// Cells never overlap, so each shade is filled as one path.
void noise(DrawingContext& context, int width, int height) {
    const int cell = width < 600 ? 1 : width / 600;
    for (const bool dark : {true, false}) {
        for (int j = 0; j * cell < height; ++j) {
            for (int i = 0; i * cell < width; ++i) {
                if ((PaperGrain::value(i, j) < 0.5f) == dark) {
                    context.addRect({static_cast<double>(i * cell), static_cast<double>(j * cell),
                                     static_cast<double>(cell), static_cast<double>(cell)});
                }
            }
        }
        context.setFillColour(dark ? bytes(0, 0, 0, 12) : bytes(255, 255, 255, 16));
        context.fillPath();
    }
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
        noise(context, width, height);
    }
    return surface;
}

} // namespace orvi::PaperTextureRenderer
