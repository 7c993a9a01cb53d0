#include "Orvi/Tools/DragHandle.h"

#include "Orvi/DesignSystem/OrviColours.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace orvi {

namespace {

constexpr double dotRadius = 1.8;
constexpr double dotColumns = 3.5;
constexpr double dotRows = 5;
constexpr double dragStart = 2;

} // namespace

DragHandle::DragHandle(QSize size, std::function<void(double)> onDrag, std::function<void()> onEnd,
                       QWidget* parent)
    : QWidget(parent), onDrag_(std::move(onDrag)), onEnd_(std::move(onEnd)) {
    setFixedSize(size);
    setCursor(Qt::OpenHandCursor);
}

void DragHandle::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colorFromARGB(OrviColour::muted));
    const QPointF centre = QRectF(rect()).center();
    for (double dx : {-dotColumns, dotColumns}) {
        for (double dy : {-dotRows, 0.0, dotRows}) {
            painter.drawEllipse(centre + QPointF(dx, dy), dotRadius, dotRadius);
        }
    }
}

// Distances are taken on the screen: the grip itself moves with its row.
void DragHandle::mousePressEvent(QMouseEvent* event) {
    start_ = event->globalPosition();
    dragging_ = false;
}

void DragHandle::mouseMoveEvent(QMouseEvent* event) {
    if (!start_) {
        return;
    }
    const QPointF moved = event->globalPosition() - *start_;
    if (!dragging_ && std::hypot(moved.x(), moved.y()) < dragStart) {
        return;
    }
    dragging_ = true;
    if (onDrag_) {
        onDrag_(moved.y());
    }
}

void DragHandle::mouseReleaseEvent(QMouseEvent*) {
    const bool dragged = dragging_;
    start_.reset();
    dragging_ = false;
    if (dragged && onEnd_) {
        onEnd_();
    }
}

} // namespace orvi
