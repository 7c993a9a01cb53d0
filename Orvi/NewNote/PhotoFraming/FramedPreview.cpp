#include "Orvi/NewNote/PhotoFraming/FramedPreview.h"

#include "OrviCore/Canvas/PictureBox.h"
#include "OrviCore/Render/DrawingContext.h"
#include "OrviCore/Render/ImagePlacement.h"

#include <algorithm>
#include <cmath>

namespace orvi {

namespace {

// The kept surface when it has that size, else a new one; transparent either way. None when the
// memory cannot be had.
PixelSurface* cleared(std::optional<PixelSurface>& kept, int width, int height) {
    if (kept && kept->width() == width && kept->height() == height) {
        std::ranges::fill(kept->bytes(), uint8_t{0});
        kept->markDirty();
    } else {
        kept = PixelSurface::make(width, height);
    }
    return kept ? &*kept : nullptr;
}

} // namespace

const PixelSurface* FramedPreview::paint(const std::shared_ptr<const PixelSurface>& photo,
                                         const PhotoCrop& crop, const ImageFrame& frame, QRectF window,
                                         double scale) {
    const PixelSurface& image = *photo;
    const PictureBox box = pictureWithin(frame, float(window.width()), float(window.height()));
    const double cropWidth = (crop.right - crop.left) * image.width();
    const double cropHeight = (crop.bottom - crop.top) * image.height();
    const double ratio = double(box.width()) / double(box.height());
    const double partWidth = ratio * cropHeight < cropWidth ? ratio * cropHeight : cropWidth;
    const double partHeight = partWidth / ratio;
    const double partX = crop.left * image.width() + (cropWidth - partWidth) / 2;
    const double partY = crop.top * image.height() + (cropHeight - partHeight) / 2;

    const double startX = std::floor(window.x() * scale);
    const double startY = std::floor(window.y() * scale);
    PixelSurface* canvas = cleared(canvas_, int(std::ceil(window.right() * scale) - startX),
                                   int(std::ceil(window.bottom() * scale) - startY));
    if (!canvas) {
        return nullptr;
    }
    // Straight from the photo into the window, one resample from the photo as halved for the size it
    // is drawn at: cutting the part out first would resample twice.
    const double shownWidth = image.width() * box.width() / partWidth * scale;
    const double shownHeight = image.height() * box.height() / partHeight * scale;
    const PixelSurface& source = reduced(photo, shownWidth, shownHeight);
    const double shrinkX = double(source.width()) / image.width();
    const double shrinkY = double(source.height()) / image.height();
    DrawingContext context(*canvas);
    context.translate(-startX, -startY);
    context.scale(scale, scale);
    context.translate(window.x(), window.y());
    context.setInterpolation(Interpolation::low);
    ImagePlacement::paintFramedPart(
        context, source, Rect{partX * shrinkX, partY * shrinkY, partWidth * shrinkX, partHeight * shrinkY},
        Rect{box.left, box.top, box.width(), box.height()}, frame);
    return canvas;
}

QPointF FramedPreview::corner(QRectF window, double scale) {
    return QPointF(std::floor(window.x() * scale), std::floor(window.y() * scale)) / scale;
}

const PixelSurface& FramedPreview::reduced(const std::shared_ptr<const PixelSurface>& photo, double width,
                                           double height) {
    const int times = DrawingContext::halvings(*photo, width, height);
    if (times == 0) {
        return *photo;
    }
    if (!reduced_ || halvings_ != times || reducedFrom_.lock() != photo) {
        reduced_ = DrawingContext::halved(*photo, times);
        reducedFrom_ = photo;
        halvings_ = times;
    }
    return reduced_ ? *reduced_ : *photo;
}

} // namespace orvi
