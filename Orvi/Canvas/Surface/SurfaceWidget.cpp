#include "Orvi/Canvas/Surface/SurfaceWidget.h"

#include <QWidget>

#include <algorithm>
#include <cmath>

namespace orvi {

void SurfaceWidget::invalidate(const QRectF& rect) {
    const QRect aligned = rect.toAlignedRect();
    lastInvalidated_ = aligned;
    widget_.update(aligned);
}

void SurfaceWidget::invalidateAll() {
    lastInvalidated_ = widget_.rect();
    widget_.update();
}

QRectF SurfaceWidget::bounds() const {
    return QRectF(widget_.rect());
}

double SurfaceWidget::displayScale() const {
    return widget_.devicePixelRatioF();
}

QSize SurfaceWidget::pixelSize() const {
    const double scale = displayScale();
    return {std::max(1, static_cast<int>(std::ceil(widget_.width() * scale))),
            std::max(1, static_cast<int>(std::ceil(widget_.height() * scale)))};
}

} // namespace orvi
