#include "Orvi/Canvas/DrawingCanvasUIView.h"

#include "Orvi/Canvas/CanvasModel.h"
#include "Orvi/Canvas/WordsInput.h"
#include "OrviPlatform/UI/Accessibility.h"

#include <QApplication>
#include <QTouchEvent>

#include <algorithm>
#include <cmath>

namespace orvi {

DrawingCanvasUIView::DrawingCanvasUIView(QWidget* parent)
    : QWidget(parent), placing_(std::make_shared<CanvasPlacing>()) {
    // One event per digitiser sample: no compression of moves, and no mouse events made of touches.
    QCoreApplication::setAttribute(Qt::AA_CompressHighFrequencyEvents, false);
    QCoreApplication::setAttribute(Qt::AA_CompressTabletEvents, false);
    setAttribute(Qt::WA_AcceptTouchEvents);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
    setMouseTracking(false);
    setFocusPolicy(Qt::ClickFocus);
    accessibility::setIdentifier(this, "canvas.surface");
}

DrawingCanvasUIView::~DrawingCanvasUIView() {
    layers_.cancelSettling();
    // The words input outlives this view's parts: losing the focus as it goes must not reach them.
    disconnect(handles_.wordsInput(), nullptr, this, nullptr);
}

void DrawingCanvasUIView::setPlacing(std::shared_ptr<CanvasPlacing> placing) {
    placing_ = placing ? std::move(placing) : std::make_shared<CanvasPlacing>();
}

void DrawingCanvasUIView::setInputBlocked(bool blocked) {
    if (inputBlocked_ == blocked) {
        return;
    }
    if (blocked) {
        intake_.cancelLiveTouches();
    }
    inputBlocked_ = blocked;
    setAttribute(Qt::WA_TransparentForMouseEvents, blocked);
}

void DrawingCanvasUIView::resetCaches() {
    layers_.reset();
    accessibility_.reset();
    frame_.resetViewport();
}

double DrawingCanvasUIView::displayScale() const {
    return devicePixelRatioF();
}

QSize DrawingCanvasUIView::pixelSize() const {
    const double scale = displayScale();
    return {std::max(1, static_cast<int>(std::ceil(width() * scale))),
            std::max(1, static_cast<int>(std::ceil(height() * scale)))};
}

void DrawingCanvasUIView::invalidate(const QRectF& rect) {
    const QRect aligned = rect.toAlignedRect();
    lastInvalidated_ = aligned;
    update(aligned);
}

void DrawingCanvasUIView::invalidateAll() {
    lastInvalidated_ = rect();
    update();
}

bool DrawingCanvasUIView::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
        return intake_.touch(static_cast<QTouchEvent*>(event));
    case QEvent::NativeGesture:
        if (const std::optional<bool> taken = intake_.nativeGesture(event)) {
            return *taken;
        }
        return QWidget::event(event);
    default:
        return QWidget::event(event);
    }
}

void DrawingCanvasUIView::tabletEvent(QTabletEvent* event) {
    intake_.tablet(event);
}

void DrawingCanvasUIView::mousePressEvent(QMouseEvent* event) {
    if (!intake_.mousePress(event)) {
        QWidget::mousePressEvent(event);
    }
}

void DrawingCanvasUIView::mouseMoveEvent(QMouseEvent* event) {
    intake_.mouseMove(event);
}

void DrawingCanvasUIView::mouseReleaseEvent(QMouseEvent* event) {
    intake_.mouseRelease(event);
}

void DrawingCanvasUIView::wheelEvent(QWheelEvent* event) {
    intake_.wheel(event);
}

void DrawingCanvasUIView::paintEvent(QPaintEvent* event) {
    frame_.paint(event);
}

void DrawingCanvasUIView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    handles_.layoutPlacementHandles();
    frame_.layoutPaper();
}

void DrawingCanvasUIView::hideEvent(QHideEvent* event) {
    intake_.cancelLiveTouches();
    QWidget::hideEvent(event);
}

void DrawingCanvasUIView::focusOutEvent(QFocusEvent* event) {
    // The words input taking the keyboard is no loss of the canvas's touches.
    if (QApplication::focusWidget() != handles_.wordsInput()) {
        intake_.cancelLiveTouches();
    }
    QWidget::focusOutEvent(event);
}

void DrawingCanvasUIView::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ActivationChange && !isActiveWindow()) {
        intake_.cancelLiveTouches();
    }
    QWidget::changeEvent(event);
}

} // namespace orvi
