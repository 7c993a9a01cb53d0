#include "OrviPlatform/Widgets/Host/WidgetTileWindow.h"

#include "OrviPlatform/Widgets/WidgetTile.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>

namespace orvi {

WidgetTileWindow::WidgetTileWindow(widgets::Family family, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), family_(family) {
    setAttribute(Qt::WA_TranslucentBackground);
    setObjectName("widget-host.tile");
    setFamily(family);
}

void WidgetTileWindow::setFamily(widgets::Family family) {
    family_ = family;
    setFixedSize(widgets::familySize(family));
    update();
}

void WidgetTileWindow::display(std::shared_ptr<const widgets::Entry> entry) {
    entry_ = std::move(entry);
    setAccessibleName(entry_ ? entry_->accessibilityLabels().join(", ") : QString());
    update();
}

void WidgetTileWindow::paintEvent(QPaintEvent*) {
    if (!entry_) {
        return;
    }
    QPainter painter(this);
    painter.drawImage(QPointF(), WidgetTile::compose(*entry_, family_, devicePixelRatioF()));
}

void WidgetTileWindow::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        pressedAt_ = event->position().toPoint();
        dragging_ = false;
    }
}

void WidgetTileWindow::mouseMoveEvent(QMouseEvent* event) {
    if (!pressedAt_) {
        return;
    }
    const QPoint travelled = event->position().toPoint() - *pressedAt_;
    if (!dragging_ && travelled.manhattanLength() >= QApplication::startDragDistance()) {
        dragging_ = true;
    }
    if (dragging_) {
        move(pos() + travelled);
    }
}

void WidgetTileWindow::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !pressedAt_) {
        return;
    }
    pressedAt_.reset();
    if (dragging_) {
        dragging_ = false;
        Q_EMIT moved(pos());
        return;
    }
    Q_EMIT tapped();
}

void WidgetTileWindow::contextMenuEvent(QContextMenuEvent* event) {
    Q_EMIT menuRequested(event->globalPos());
}

} // namespace orvi
