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
                                         const PhotoCrop& crop, const ImageFrame& frame, QSizeF window,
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
    const int left = std::max(0, int(std::floor(partX)));
    const int top = std::max(0, int(std::floor(partY)));
    const int right = std::min(image.width(), int(std::ceil(partX + partWidth)));
    const int bottom = std::min(image.height(), int(std::ceil(partY + partHeight)));

    // The photo's pixels in that rectangle, scaled to the box as it is shown: cut at that size, the
    // part is small however large the photo is.
    PixelSurface* part = cleared(part_, std::max(1, int(std::ceil(box.width() * scale))),
                                 std::max(1, int(std::ceil(box.height() * scale))));
    if (!part) {
        return nullptr;
    }
    {
        const double sx = part->width() / double(right - left);
        const double sy = part->height() / double(bottom - top);
        const Rect stretched{-left * sx, -top * sy, image.width() * sx, image.height() * sy};
        DrawingContext context(*part);
        context.setInterpolation(Interpolation::low);
        context.drawImage(reduced(photo, stretched.width, stretched.height), stretched);
    }
    PixelSurface* canvas =
        cleared(canvas_, int(std::ceil(window.width() * scale)), int(std::ceil(window.height() * scale)));
    if (!canvas) {
        return nullptr;
    }
    DrawingContext context(*canvas);
    context.scale(scale, scale);
    ImagePlacement::paintFramed(context, *part, Rect{box.left, box.top, box.width(), box.height()}, frame);
    return canvas;
}

const PixelSurface& FramedPreview::reduced(const std::shared_ptr<const PixelSurface>& photo, double width,
                                           double height) {
    // The part's context draws untransformed: its units are device pixels.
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
