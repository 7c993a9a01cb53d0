#include "Orvi/CanvasScreen/CanvasPaperFrame.h"

#include "OrviCore/Canvas/CanvasGeometry.h"

#include <algorithm>
#include <cmath>

namespace orvi {

QRectF canvasPaperFrame(QRectF container, float aspectRatio) {
    // The screen's header above the paper and its tool row below.
    constexpr double side = 8, top = 64, bottom = 96;
    constexpr int64_t scale = 10000;
    const QRectF area(container.left() + side, container.top() + top,
                      std::max(0.0, container.width() - 2 * side),
                      std::max(0.0, container.height() - top - bottom));
    if (!(area.width() > 0 && area.height() > 0)) {
        return QRectF(area.topLeft(), QSizeF(0, 0));
    }
    const float finite = std::isfinite(aspectRatio) ? aspectRatio : 1.0f;
    const int64_t ratio = std::max<int64_t>(1, std::llround(double(finite) * scale));
    const CanvasGeometry::Box box =
        CanvasGeometry::box(float(area.width()), float(area.height()), CanvasAspectRatio{ratio, scale});
    return QRectF(area.left() + box.left, area.top() + box.top, box.width, box.height);
}

} // namespace orvi
