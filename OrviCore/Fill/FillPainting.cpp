#include "OrviCore/Fill/FillPainting.h"

#include "OrviCore/Codecs/MediaPixels.h"
#include "OrviCore/Codecs/PNGEncoder.h"
#include "OrviCore/Drawing/Brushes.h"
#include "OrviCore/Drawing/ResolvedStyles.h"
#include "OrviCore/Fill/FillLayerCache.h"
#include "OrviCore/Render/ImagePlacement.h"
#include "OrviCore/Render/ShapePainter.h"
#include "OrviCore/Render/StrokeRenderer.h"
#include "OrviCore/Render/TextLayout.h"

#include <cmath>

namespace orvi::FillRaster {

namespace {

// The region of the fill's mask in the fill colour already set: through the outline when it can be
// built, else through the mask image with grid row 0 at the top.
void paintRegion(DrawingContext& context, const Layers& layers, double width, double height) {
    if (const ContourPath* path = layers.path()) {
        context.save();
        context.scale(width / static_cast<double>(layers.gridWidth()),
                      height / static_cast<double>(layers.gridHeight()));
        path->addTo(context);
        context.fillPath(FillRule::evenOdd);
        context.restore();
    } else {
        context.save();
        context.setInterpolation(Interpolation::high);
        context.fillThroughMask(layers.mask(), {0, 0, width, height});
        context.restore();
    }
}

// Runs `paint` in a layer that erases, by its coverage, what is beneath it.
template <class Paint> void erasing(DrawingContext& context, Paint&& paint) {
    context.save();
    context.setBlendMode(BlendMode::destinationOut);
    context.beginLayer();
    paint();
    context.endLayer();
    context.restore();
}

// The sticker's picture, when there is one to draw.
const PixelSurface* pictureOf(const Sticker& sticker, const Pictures& pictures) {
    if (!sticker.hasImage()) {
        return nullptr;
    }
    const auto found = pictures.find(sticker.imageID);
    return found == pictures.end() ? nullptr : found->second.get();
}

// A prior mark drawn again over an under-the-lines fill: lines and outlines show in their own
// colours; whatever covered the canvas above the lines erases the fill.
void redrawOverFill(DrawingContext& context, const Mark& mark, const Pictures& pictures, double width,
                    double height) {
    if (const Fill* fill = mark.fill()) {
        if (!fill->paintsOver()) {
            return;
        }
        if (const std::shared_ptr<const Layers> layers = LayerCache::shared().layers(*fill)) {
            erasing(context, [&] {
                context.setFillColour(RGBA::fromARGB(fill->colorARGB));
                paintRegion(context, *layers, width, height);
            });
        }
    } else if (const Sticker* sticker = mark.image()) {
        if (sticker->shape) {
            ShapePainter::paint(context, *sticker, width, height);
        } else if (sticker->text) {
            erasing(context, [&] { TextLayout::paint(context, *sticker, width, height, false); });
        } else if (const PixelSurface* picture = pictureOf(*sticker, pictures)) {
            erasing(context,
                    [&] { ImagePlacement::paint(context, *picture, *sticker, width, height, true); });
        }
    } else if (const Stroke* stroke = mark.ink()) {
        const BrushSpec spec = Brushes::brush(*stroke);
        switch (spec.paint) {
        case BrushPaint::line:
            StrokeRenderer::paint(context, *stroke, width, height, std::nullopt, spec);
            break;
        case BrushPaint::wholeCanvas:
            erasing(context, [&] {
                context.setFillColour(RGBA::fromARGB(spec.renderedARGB(stroke->colorARGB)));
                context.fillRect({0, 0, width, height});
            });
            break;
        case BrushPaint::nothing:
            break;
        }
    }
}

void paintUnderLines(DrawingContext& context, const Fill& fill, std::span<const Mark> priorMarks,
                     const Pictures& pictures, double width, double height) {
    const Rect canvas{0, 0, width, height};
    context.save();
    context.setAlpha((fill.colorARGB >> 24) / 255.0);
    context.beginLayer(canvas);
    if (const std::shared_ptr<const Layers> layers = LayerCache::shared().layers(fill)) {
        context.save();
        RGBA colour = RGBA::fromARGB(fill.colorARGB);
        colour.alpha = 1;
        context.setFillColour(colour);
        paintRegion(context, *layers, width, height);
        context.restore();
    }
    // Landing source-atop, the redrawn marks keep to the fill's own coverage.
    context.save();
    context.setBlendMode(BlendMode::sourceAtop);
    context.beginLayer(canvas);
    for (const Mark& mark : priorMarks) {
        redrawOverFill(context, mark, pictures, width, height);
    }
    context.endLayer();
    context.restore();
    context.endLayer();
    context.restore();
}

} // namespace

void paint(DrawingContext& context, const Fill& fill, std::span<const Mark> priorMarks, double width,
           double height, const Pictures& pictures) {
    if (!(width > 0 && height > 0 && std::isfinite(width) && std::isfinite(height))) {
        return;
    }
    if (!fill.paintsOver()) {
        paintUnderLines(context, fill, priorMarks, pictures, width, height);
        return;
    }
    const std::shared_ptr<const Layers> layers = LayerCache::shared().layers(fill);
    if (!layers) {
        return;
    }
    context.save();
    context.setFillColour(RGBA::fromARGB(fill.colorARGB));
    paintRegion(context, *layers, width, height);
    context.restore();
}

void paintMark(DrawingContext& context, const Mark& mark, std::span<const Mark> priorMarks,
               const Pictures& pictures, double width, double height) {
    if (const Stroke* stroke = mark.ink()) {
        StrokeRenderer::paint(context, *stroke, width, height);
    } else if (const Sticker* sticker = mark.image()) {
        if (sticker->shape) {
            ShapePainter::paint(context, *sticker, width, height);
        } else if (sticker->text) {
            TextLayout::paint(context, *sticker, width, height, false);
        } else if (const PixelSurface* picture = pictureOf(*sticker, pictures)) {
            ImagePlacement::paint(context, *picture, *sticker, width, height, true);
        }
    } else if (const Fill* fill = mark.fill()) {
        paint(context, *fill, priorMarks, width, height, pictures);
    }
}

void paintMarks(DrawingContext& context, std::span<const Mark> marks, const Pictures& pictures, double width,
                double height) {
    const std::vector<Mark> resolved = resolvedStyles({marks.begin(), marks.end()});
    const std::span<const Mark> all(resolved);
    for (size_t i = 0; i < all.size(); ++i) {
        paintMark(context, all[i], all.first(i), pictures, width, height);
    }
}

std::optional<PixelSurface> compositeImage(const Fill& fill, std::span<const Mark> priorMarks,
                                           const Pictures& pictures) {
    if (fill.gridWidth < 1 || fill.gridHeight < 1 || fill.gridWidth > Fill::maxDimension ||
        fill.gridHeight > Fill::maxDimension) {
        return std::nullopt;
    }
    std::optional<PixelSurface> image =
        PixelSurface::make(static_cast<int>(fill.gridWidth), static_cast<int>(fill.gridHeight));
    if (!image) {
        return std::nullopt;
    }
    {
        DrawingContext context(*image);
        paint(context, fill, priorMarks, static_cast<double>(fill.gridWidth),
              static_cast<double>(fill.gridHeight), pictures);
    }
    return image;
}

std::optional<std::vector<uint8_t>> png(const PixelSurface& image) {
    const std::optional<std::vector<uint8_t>> rgba =
        MediaPixels::imagePixels(image.width(), image.height(), image);
    if (!rgba) {
        return std::nullopt;
    }
    return PNGEncoder::encode(*rgba, image.width(), image.height());
}

} // namespace orvi::FillRaster
