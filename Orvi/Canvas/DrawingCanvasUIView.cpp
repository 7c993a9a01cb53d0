#include "Orvi/Canvas/DrawingCanvasUIView.h"

#include "Orvi/Canvas/CanvasModel.h"
#include "Orvi/Canvas/PaintPool.h"
#include "Orvi/Canvas/PlacementHandleView.h"
#include "Orvi/Canvas/WordsInput.h"
#include "OrviPlatform/UI/Accessibility.h"

#include <QApplication>
#include <QMetaObject>
#include <QTouchEvent>

namespace orvi {

namespace {

// Later turns of the main loop run through the widget's queue, so they die with it.
CanvasTiles::Poster posterFor(QObject* owner) {
    return [owner = QPointer<QObject>(owner)](std::function<void()> job) {
        if (owner) {
            QMetaObject::invokeMethod(owner, std::move(job), Qt::QueuedConnection);
        }
    };
}

} // namespace

DrawingCanvasUIView::DrawingCanvasUIView(QWidget* parent)
    : QWidget(parent), placing_(std::make_shared<CanvasPlacing>()), tiles_(posterFor(this)),
      turnHandle_(new PlacementHandleView(PlacementHandleView::Kind::turn, this)),
      removeHandle_(new PlacementHandleView(PlacementHandleView::Kind::remove, this)),
      stretchHandle_(new PlacementHandleView(PlacementHandleView::Kind::stretch, this)),
      lineStartHandle_(new PlacementHandleView(PlacementHandleView::Kind::endpoint, this)),
      lineEndHandle_(new PlacementHandleView(PlacementHandleView::Kind::endpoint, this)),
      wordsInput_(new WordsInput(this)) {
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

    tiles_.setRender([view = QPointer(this)](const CanvasTiles::Basis& basis) {
        return view ? view->tilePainter(basis) : CanvasTiles::TilePainter{};
    });
    tiles_.setOnReady([view = QPointer(this)] {
        if (view && view->viewportMoving_) {
            view->invalidateAll();
        }
    });
    tiles_.setParallel(PaintPool::run, PaintPool::threads());

    viewportTimer_.setSingleShot(true);
    viewportTimer_.setInterval(100);
    connect(&viewportTimer_, &QTimer::timeout, this, [this] {
        if (fingersDown_.size() < 2) {
            endViewportMotion();
        } else {
            viewportTimer_.start();
        }
    });
    caretTimer_.setInterval(530);
    connect(&caretTimer_, &QTimer::timeout, this, [this] {
        caretOn_ = !caretOn_;
        invalidateAll();
    });

    for (PlacementHandleView* handle :
         {turnHandle_, removeHandle_, stretchHandle_, lineStartHandle_, lineEndHandle_}) {
        handle->hide();
    }
    wordsInput_->setGeometry(0, 0, 1, 1);
    // It takes the keyboard, never a press.
    wordsInput_->setAttribute(Qt::WA_TransparentForMouseEvents);
    wireHandles();
}

DrawingCanvasUIView::~DrawingCanvasUIView() {
    cancelSettling();
    // The words input outlives this view's members: losing the focus as it goes must not reach them.
    disconnect(wordsInput_, nullptr, this, nullptr);
}

void DrawingCanvasUIView::setPlacing(std::shared_ptr<CanvasPlacing> placing) {
    placing_ = placing ? std::move(placing) : std::make_shared<CanvasPlacing>();
}

void DrawingCanvasUIView::setSampling(bool sampling) {
    if (sampling_ == sampling) {
        return;
    }
    sampling_ = sampling;
    samplingTouch_.reset();
    loupe_.reset();
    invalidateAll();
}

void DrawingCanvasUIView::setInputBlocked(bool blocked) {
    if (inputBlocked_ == blocked) {
        return;
    }
    if (blocked) {
        cancelLiveTouches();
    }
    inputBlocked_ = blocked;
    setAttribute(Qt::WA_TransparentForMouseEvents, blocked);
}

void DrawingCanvasUIView::resetCaches() {
    cancelSettling();
    finishedKey_.reset();
    finishedContent_.reset();
    tiles_.reset();
    accessibilityKey_.reset();
    lastViewport_.reset();
    endViewportMotion();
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
        return handleTouch(static_cast<QTouchEvent*>(event));
    case QEvent::NativeGesture:
        return handleNativeGesture(event);
    default:
        return QWidget::event(event);
    }
}

void DrawingCanvasUIView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutPlacementHandles();
    layoutPaper();
}

void DrawingCanvasUIView::hideEvent(QHideEvent* event) {
    cancelLiveTouches();
    QWidget::hideEvent(event);
}

void DrawingCanvasUIView::focusOutEvent(QFocusEvent* event) {
    // The words input taking the keyboard is no loss of the canvas's touches.
    if (QApplication::focusWidget() != wordsInput_) {
        cancelLiveTouches();
    }
    QWidget::focusOutEvent(event);
}

void DrawingCanvasUIView::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ActivationChange && !isActiveWindow()) {
        cancelLiveTouches();
    }
    QWidget::changeEvent(event);
}

} // namespace orvi
