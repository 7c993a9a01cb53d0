#include "Orvi/Canvas/Surface/DrawingCanvasUIView.h"

#include "Orvi/Canvas/Model/CanvasModel.h"
#include "Orvi/Canvas/Model/ModelPlacing.h"
#include "Orvi/Canvas/Surface/WordsInput.h"
#include "OrviPlatform/UI/Accessibility.h"

#include <QApplication>
#include <QTouchEvent>

namespace orvi {

DrawingCanvasUIView::DrawingCanvasUIView(CanvasModel* model, std::shared_ptr<CanvasPlacing> placing,
                                         QWidget* parent)
    : QWidget(parent) {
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
    canvas_.setModel(model);
    canvas_.setPlacing(placing ? std::move(placing) : std::make_shared<ModelPlacing>(model));
    resetCaches();
}

DrawingCanvasUIView::~DrawingCanvasUIView() {
    layers_.cancelSettling();
    // The words input outlives this view's parts: losing the focus as it goes must not reach them.
    disconnect(handles_.wordsInput(), nullptr, this, nullptr);
}

void DrawingCanvasUIView::setModel(CanvasModel* model, std::shared_ptr<CanvasPlacing> placing) {
    if (model != canvas_.model()) {
        canvas_.setModel(model);
        canvas_.setPlacing(placing ? std::move(placing) : std::make_shared<ModelPlacing>(model));
        resetCaches();
    }
}

void DrawingCanvasUIView::setInputBlocked(bool blocked) {
    intake_.setBlocked(blocked);
    setAttribute(Qt::WA_TransparentForMouseEvents, blocked);
}

void DrawingCanvasUIView::resetCaches() {
    layers_.reset();
    accessibility_.reset();
    frame_.resetViewport();
}

void DrawingCanvasUIView::touchesBegan(const std::vector<SurfaceContact>& contacts) {
    if (eyedropper_.sampling()) {
        eyedropper_.began(contacts);
        return;
    }
    const CanvasModel* model = canvas_.model();
    const CanvasPlacing& placing = canvas_.placing();
    if ((model && (placing.isHolding(*model) || placing.choosingTextSpot() || placing.imageTool())) ||
        placement_.gesture()) {
        placement_.begin(contacts);
    } else {
        intake_.beginDrawing(contacts);
    }
}

void DrawingCanvasUIView::touchesMoved(const std::vector<SurfaceContact>& contacts) {
    if (eyedropper_.sampling()) {
        eyedropper_.moved(contacts);
    } else if (placement_.gesture()) {
        placement_.move(contacts);
    } else {
        intake_.moveDrawing(contacts);
    }
}

void DrawingCanvasUIView::touchesEnded(const std::vector<SurfaceContact>& contacts, bool cancelled) {
    if (eyedropper_.sampling()) {
        eyedropper_.ended(contacts, cancelled);
    } else if (placement_.gesture()) {
        placement_.end(contacts, cancelled, cancelled || contacts.empty() ? 0 : contacts.front().time);
    } else {
        intake_.endDrawing(contacts, cancelled);
    }
}

void DrawingCanvasUIView::inputTaken(bool viewChanged, bool heldChanged, std::optional<QRectF> dirty) {
    if (viewChanged) {
        frame_.noteViewport(intake_.touches().viewedBox());
    }
    if (heldChanged) {
        syncTextInput();
        return;
    }
    // While the view moves or the eyedropper looks, the whole frame changes.
    if (viewChanged || frame_.viewportMoving() || eyedropper_.sampling() || eyedropper_.loupe()) {
        dirty.reset();
    }
    if (dirty) {
        widget_.invalidate(*dirty);
    } else {
        widget_.invalidateAll();
    }
    updateAccessibility();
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
