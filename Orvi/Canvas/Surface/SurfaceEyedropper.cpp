#include "Orvi/Canvas/Surface/SurfaceEyedropper.h"

#include "Orvi/Canvas/Surface/SurfaceCanvas.h"
#include "Orvi/Canvas/Surface/SurfaceIntake.h"
#include "Orvi/Canvas/Surface/SurfaceLayers.h"
#include "Orvi/Canvas/Surface/SurfaceWidget.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace orvi {

void SurfaceEyedropper::setSampling(bool sampling) {
    if (sampling_ == sampling) {
        return;
    }
    sampling_ = sampling;
    samplingTouch_.reset();
    loupe_.reset();
    widget_.invalidateAll();
}

void SurfaceEyedropper::began(const std::vector<SurfaceContact>& contacts) {
    if (!samplingTouch_) {
        samplingTouch_ = contacts.front().id;
        sampleColour(contacts.front().at);
    }
}

void SurfaceEyedropper::moved(const std::vector<SurfaceContact>& contacts) {
    for (const SurfaceContact& each : contacts) {
        if (samplingTouch_ == each.id) {
            sampleColour(each.at);
        }
    }
}

void SurfaceEyedropper::ended(const std::vector<SurfaceContact>& contacts, bool cancelled) {
    const bool ownsSample =
        std::ranges::any_of(contacts, [&](const SurfaceContact& each) { return samplingTouch_ == each.id; });
    if (!cancelled && !ownsSample) {
        return;
    }
    const std::optional<Loupe> shown = std::exchange(loupe_, std::nullopt);
    samplingTouch_.reset();
    widget_.invalidateAll();
    if (!cancelled && shown && onSample_) {
        onSample_(shown->argb);
    }
}

std::optional<uint32_t> SurfaceEyedropper::pixelARGB(const PixelSurface& image, double x, double y,
                                                     double scale) {
    const double px = std::floor(x * scale);
    const double py = std::floor(y * scale);
    if (!(px >= 0) || !(py >= 0) || px >= image.width() || py >= image.height()) {
        return std::nullopt;
    }
    const uint32_t pixel = image.pixel(static_cast<int>(px), static_cast<int>(py));
    const uint32_t alpha = pixel >> 24;
    if (alpha == 0) {
        return std::nullopt;
    }
    // Un-premultiplied, rounded, and reported opaque.
    const auto channel = [&](int shift) {
        const uint32_t c = (pixel >> shift) & 0xFF;
        return std::min<uint32_t>((alpha / 2 + c * 255) / alpha, 255);
    };
    return 0xFF000000u | channel(16) << 16 | channel(8) << 8 | channel(0);
}

void SurfaceEyedropper::sampleColour(QPointF at) {
    if (canvas_.model()) {
        layers_.refresh(intake_.touches().viewedBox());
    }
    const PixelSurface* finished = layers_.finishedImage();
    if (!finished) {
        return;
    }
    if (const std::optional<uint32_t> argb = pixelARGB(*finished, at.x(), at.y(), widget_.displayScale())) {
        loupe_ = Loupe{at, *argb};
        widget_.invalidateAll();
    }
}

void SurfaceEyedropper::drawLoupe(DrawingContext& context) const {
    if (!loupe_) {
        return;
    }
    const double x = loupe_->at.x();
    const double y = std::max(loupe_->at.y() - 96, 38.0);
    const auto circle = [&](double cx, double cy, double diameter) {
        context.addEllipse({cx - diameter / 2, cy - diameter / 2, diameter, diameter});
    };
    context.save();
    context.setFillColour(RGBA::fromARGB(loupe_->argb));
    context.fillEllipse({x - 34, y - 34, 68, 68});
    context.setStrokeColour({1, 1, 1, 1});
    circle(x, y, 68);
    context.strokePath(5);
    context.setStrokeColour({0, 0, 0, 0.4});
    circle(x, y, 74);
    context.strokePath(1);
    context.setStrokeColour({0, 0, 0, 0.6});
    circle(x, loupe_->at.y(), 10);
    context.strokePath(2);
    context.restore();
}

} // namespace orvi
