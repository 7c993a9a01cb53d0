#include "OrviCore/Render/ImagePlacement.h"

#include "OrviCore/Drawing/Sticker.h"
#include "OrviCore/Render/ImagePlacementOutline.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace orvi::ImagePlacement {

namespace {

bool isFinite(const Rect& rect) {
    return std::isfinite(rect.x) && std::isfinite(rect.y) && std::isfinite(rect.width) &&
           std::isfinite(rect.height);
}

// The silhouette grown by the border, filled in the border colour, and the picture over it.
void paintOutlined(DrawingContext& context, const PixelSurface& picture, const Rect& rect,
                   const ImageFrame& frame) {
    const std::shared_ptr<const OutlineShape> shape = OutlineShape::of(picture);
    if (shape) {
        // The border thickness in pixels of the reduced picture.
        const double reach = std::min(rect.width, rect.height) * frame.width / rect.width * shape->width();
        if (const std::shared_ptr<const PixelSurface> mask = shape->borderMask(reach)) {
            const double margin = (mask->width() - shape->width()) / 2.0;
            const Rect grown =
                rect.insetBy(-margin * rect.width / shape->width(), -margin * rect.height / shape->height());
            context.save();
            context.setFillColour(RGBA::fromARGB(*frame.argb));
            context.fillThroughMask(*mask, grown);
            context.restore();
        }
    }
    context.drawImage(picture, rect);
}

// The picture stretched into `shown`, seen only through `opening`, with the frame's rounded corners
// and border around the opening.
void paintThroughFrame(DrawingContext& context, const PixelSurface& picture, const Rect& shown,
                       const Rect& opening, const std::optional<ImageFrame>& frame) {
    if (!frame || !frame->isVisible() ||
        (frame->style == RevisionWire::FrameStyle::outline && !frame->hasBorder())) {
        if (shown == opening) {
            context.drawImage(picture, shown);
            return;
        }
        context.save();
        context.addRect(opening);
        context.clipToPath(FillRule::winding);
        context.drawImage(picture, shown);
        context.restore();
        return;
    }
    const double shorter = std::min(opening.width, opening.height);
    const double radius = shorter * frame->corner * 0.5;
    context.save();
    context.addRoundedRect(opening, radius);
    context.clipToPath(FillRule::winding);
    context.drawImage(picture, shown);
    context.restore();
    if (frame->hasBorder()) {
        paintBorder(context, opening, radius, shorter * frame->width, frame->style, *frame->argb);
    }
}

// The centre coordinate of a picture reaching `half` each way from it, kept on the canvas.
float keptInside(float spot, float half) {
    if (!std::isfinite(half) || half >= 0.5f || !std::isfinite(spot)) {
        return 0.5f;
    }
    return std::clamp(spot, half, 1 - half);
}

} // namespace

void paint(DrawingContext& context, const PixelSurface& picture, const Sticker& sticker, double width,
           double height, bool framed) {
    const double w = width * sticker.width;
    if (!std::isfinite(w) || w <= 0) {
        return;
    }
    const double h = w / sticker.aspectRatio;
    if (!std::isfinite(h) || h <= 0) {
        return;
    }
    const double x = width * sticker.center.x;
    const double y = height * sticker.center.y;
    const double turn = sticker.rotationDegrees * std::numbers::pi / 180;
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(turn)) {
        return;
    }
    context.save();
    context.translate(x, y);
    context.rotate(turn);
    paintFramed(context, picture, {-w / 2, -h / 2, w, h}, framed ? sticker.frame : std::nullopt);
    context.restore();
}

void paintFramed(DrawingContext& context, const PixelSurface& picture, const Rect& destination,
                 const std::optional<ImageFrame>& frame) {
    context.setInterpolation(Interpolation::high);
    if (!isFinite(destination) || destination.width <= 0 || destination.height <= 0) {
        return;
    }
    if (frame && frame->style == RevisionWire::FrameStyle::outline && frame->hasBorder()) {
        paintOutlined(context, picture, destination, *frame);
        return;
    }
    paintThroughFrame(context, picture, destination, destination, frame);
}

void paintFramedPart(DrawingContext& context, const PixelSurface& picture, const Rect& part,
                     const Rect& destination, const std::optional<ImageFrame>& frame) {
    if (!isFinite(destination) || destination.width <= 0 || destination.height <= 0 || !isFinite(part) ||
        part.width <= 0 || part.height <= 0) {
        return;
    }
    const double sx = destination.width / part.width;
    const double sy = destination.height / part.height;
    const Rect shown{destination.x - part.x * sx, destination.y - part.y * sy, picture.width() * sx,
                     picture.height() * sy};
    paintThroughFrame(context, picture, shown, destination, frame);
}

NormalizedPoint startingCentre(std::optional<NormalizedPoint> spot, float imageAspect, float canvasAspect,
                               float width) {
    if (!spot) {
        return {0.5f, 0.5f};
    }
    const float halfWidth = width / 2;
    const float halfHeight = canvasAspect * (width / imageAspect) / 2; // in fractions of the canvas height
    return {keptInside(spot->x, halfWidth), keptInside(spot->y, halfHeight)};
}

float borderReach(const Sticker& sticker) {
    if (sticker.shape) {
        return sticker.shape->strokeWidth * 0.5f;
    }
    if (sticker.text || !sticker.frame || !sticker.frame->isVisible()) {
        return 0;
    }
    return sticker.frame->width * std::min(sticker.width / sticker.aspectRatio, sticker.width);
}

float frameMargin(const Sticker& sticker) {
    const float reach = borderReach(sticker);
    if (sticker.shape || sticker.text || !sticker.frame) {
        return reach;
    }
    return reach * sticker.frame->bottomReach();
}

bool opaque(const Sticker& sticker, int imageWidth, int imageHeight,
            const std::function<uint8_t(int x, int y)>& alpha, const NormalizedPoint& at, float radius,
            CanvasAspectRatio canvas) {
    if (!(sticker.width > 0) || imageWidth <= 0 || imageHeight <= 0 || canvas.height <= 0) {
        return false;
    }
    // The picture's height in fractions of the canvas height.
    const double tall = double(canvas.width) / double(canvas.height) * (sticker.width / sticker.aspectRatio);
    const double px = (at.x - (sticker.center.x - sticker.width / 2.0)) / sticker.width * imageWidth;
    const double py = (at.y - (sticker.center.y - tall / 2)) / tall * imageHeight;
    const double reachX = std::max(std::trunc(double(radius) / sticker.width * imageWidth), 1.0);
    const double reachY = std::max(std::trunc(radius / tall * imageHeight), 1.0);
    if (!std::isfinite(px) || !std::isfinite(py) || !std::isfinite(reachX) || !std::isfinite(reachY)) {
        return false;
    }
    // Pixels outside the picture never count, so the block is cut to it before it is walked.
    const double firstColumn = std::max(std::trunc(px) - reachX, 0.0);
    const double lastColumn = std::min(std::trunc(px) + reachX, imageWidth - 1.0);
    const double firstRow = std::max(std::trunc(py) - reachY, 0.0);
    const double lastRow = std::min(std::trunc(py) + reachY, imageHeight - 1.0);
    for (double row = firstRow; row <= lastRow; ++row) {
        for (double column = firstColumn; column <= lastColumn; ++column) {
            if (alpha(static_cast<int>(column), static_cast<int>(row)) > opaqueThreshold) {
                return true;
            }
        }
    }
    return false;
}

} // namespace orvi::ImagePlacement
