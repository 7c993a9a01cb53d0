#include "Orvi/Tools/ToolStrokePreview.h"

#include "Orvi/DesignSystem/SurfaceImage.h"
#include "Orvi/Tools/ToolSample.h"
#include "OrviCore/Render/DrawingContext.h"
#include "OrviCore/Render/StrokeRenderer.h"
#include "OrviPlatform/UI/Accessibility.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace orvi {

ToolStrokePreview::ToolStrokePreview(Stroke stroke, double canvasWidth, QWidget* parent)
    : QWidget(parent), stroke_(std::move(stroke)), canvasWidth_(canvasWidth) {
    setFixedHeight(previewHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    accessibility::setHidden(this);
}

void ToolStrokePreview::set(const Stroke& stroke, double canvasWidth) {
    if (stroke == stroke_ && canvasWidth == canvasWidth_) {
        return;
    }
    stroke_ = stroke;
    canvasWidth_ = canvasWidth;
    render();
}

void ToolStrokePreview::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    render();
}

void ToolStrokePreview::render() {
    image_ = QImage();
    const double scale = devicePixelRatioF();
    const auto fitted = toolSample::fitted(stroke_, width(), height(), canvasWidth_);
    auto surface = fitted
                       ? PixelSurface::make(int(std::ceil(width() * scale)), int(std::ceil(height() * scale)))
                       : std::nullopt;
    if (surface) {
        {
            DrawingContext context(*surface);
            context.scale(scale, scale);
            StrokeRenderer::paint(context, *fitted, width(), height());
        }
        QImage image = surfaceImage(*surface);
        image.setDevicePixelRatio(scale);
        image_ = std::move(image);
    }
    update();
}

void ToolStrokePreview::paintEvent(QPaintEvent*) {
    if (!image_.isNull()) {
        QPainter(this).drawImage(QPointF(0, 0), image_);
    }
}

} // namespace orvi
