// The surface's output: the paper laid out in the bounds, the frame composed by Cairo in the dirty
// region only, the viewport's motion and the reports of where the paper is and that it was shown.
#include "Orvi/Canvas/CanvasModel.h"
#include "Orvi/Canvas/ClippedInk.h"
#include "Orvi/Canvas/DrawingCanvasUIView.h"
#include "Orvi/DesignSystem/SurfaceImage.h"

#include <QPaintEvent>
#include <QPainter>

#include <cmath>

namespace orvi {

namespace {

// Copies a surface of the frame's pixels over the frame, within the clip.
void blit(DrawingContext& context, const PixelSurface& image) {
    cairo_t* cr = context.cairo();
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_set_source_surface(cr, image.cairo(), 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
}

} // namespace

void DrawingCanvasUIView::layoutPaper() {
    if (!model_) {
        return;
    }
    const CanvasGeometry::Box fitted = CanvasGeometry::box(
        static_cast<float>(width()), static_cast<float>(height()), model_->draft().aspectRatio());
    touches_.box = fitted;
    touches_.setView(model_->scale(), model_->panX(), model_->panY());
    if (model_->paperWidthPoints() != fitted.width) {
        model_->setPaperWidthPoints(fitted.width);
    }
    if (!fitted.isEmpty()) {
        const QRectF paper(mapTo(window(), QPointF(fitted.left, fitted.top)),
                           QSizeF(fitted.width, fitted.height));
        if (paper != lastPublishedPaperFrame_) {
            lastPublishedPaperFrame_ = paper;
            QMetaObject::invokeMethod(
                this,
                [this, paper] {
                    if (onPaperBoundsChanged) {
                        onPaperBoundsChanged(paper);
                    }
                },
                Qt::QueuedConnection);
        }
    }
    invalidateAll();
}

void DrawingCanvasUIView::paintEvent(QPaintEvent* event) {
    if (model_ && CanvasGeometry::box(static_cast<float>(width()), static_cast<float>(height()),
                                      model_->draft().aspectRatio()) != touches_.box) {
        layoutPaper();
    }
    const QSize pixels = pixelSize();
    const double scale = displayScale();
    const QRect device = QRectF(event->rect().x() * scale, event->rect().y() * scale,
                                event->rect().width() * scale, event->rect().height() * scale)
                             .toAlignedRect() &
                         QRect(QPoint(), pixels);
    compose(device);
    if (!frame_ || device.isEmpty()) {
        return;
    }
    QPainter painter(this);
    painter.drawImage(
        QRectF(device.x() / scale, device.y() / scale, device.width() / scale, device.height() / scale),
        frameImage_, QRectF(device));
}

void DrawingCanvasUIView::compose(const QRect& device) {
    const QSize pixels = pixelSize();
    if (!frame_ || frame_->width() != pixels.width() || frame_->height() != pixels.height()) {
        frame_ = PixelSurface::make(pixels.width(), pixels.height());
        if (!frame_) {
            frameImage_ = {};
            return;
        }
        frameImage_ = surfaceView(*frame_);
    }
    {
        DrawingContext context(*frame_);
        context.addRect({static_cast<double>(device.x()), static_cast<double>(device.y()),
                         static_cast<double>(device.width()), static_cast<double>(device.height())});
        context.clipToPath();
        cairo_save(context.cairo());
        cairo_set_operator(context.cairo(), CAIRO_OPERATOR_CLEAR);
        cairo_paint(context.cairo());
        cairo_restore(context.cairo());
        const double scale = displayScale();
        context.scale(scale, scale);
        drawContent(context);
    }
    frame_->bytes();
}

void DrawingCanvasUIView::drawContent(DrawingContext& context) {
    if (!model_ || !model_->loaded()) {
        return;
    }
    const CanvasGeometry::Box box = touches_.viewedBox();
    if (!(box.width > 0) || !(box.height > 0)) {
        return;
    }
    noteViewport(box);
    bool heldDrawn = false;
    bool drawn = false;
    if (!viewportMoving_ || sampling_) {
        const bool ready = prepareFinished(box);
        tiles_.update({model_->revision(), placing_->remoteRevision(), box.width, box.height, displayScale()},
                      box, {0, 0, bounds().width(), bounds().height()});
        if (ready && finished_) {
            blit(context, *finished_);
            if (overHeld_) {
                drawHeld(context, box);
                blit(context, *overHeld_);
                heldDrawn = true;
            }
            drawn = true;
        }
    }
    if (!drawn) {
        if (!finished_ && placing_->showsOpeningPicture()) {
            return;
        }
        drawUncached(context, box);
        const std::vector<Mark> shown = placing_->displayMarks(*model_);
        if (const std::optional<size_t> held = placing_->heldMarkIndex(*model_, shown)) {
            drawHeld(context, box);
            std::set<std::string> above;
            for (size_t index = *held + 1; index < shown.size(); ++index) {
                above.insert(shown[index].id());
            }
            PaperPainting::paintMarks(context, shown, placing_->pictures(), box,
                                      [&](const Mark& mark) { return above.contains(mark.id()); });
            heldDrawn = true;
        }
    }
    const std::vector<Stroke> remote = placing_->remoteInProgress();
    std::vector<const Stroke*> inProgress;
    for (const Stroke& stroke : remote) {
        inProgress.push_back(&stroke);
    }
    if (const Stroke* own = model_->strokeInProgress()) {
        inProgress.push_back(own);
    }
    if (!inProgress.empty()) {
        context.save();
        context.addRoundedRect({box.left, box.top, box.width, box.height}, PaperPainting::corner);
        context.clipToPath(FillRule::winding);
        context.translate(box.left, box.top);
        for (const Stroke* stroke : inProgress) {
            paintWithinClip(context, *stroke, box.width, box.height);
        }
        context.restore();
    }
    drawPlacementOverlay(context, heldDrawn, box);
    drawLoupe(context);

    std::optional<std::string> noteID;
    if (model_->note()) {
        noteID = model_->note()->noteId;
    }
    const uint64_t sequence = ++renderSequence_;
    QMetaObject::invokeMethod(
        this,
        [this, sequence, handoff = handoffID, noteID, revision = model_->revision(),
         remote = placing_->remoteRevision(), size = QSizeF(box.width, box.height),
         scale = displayScale()] { publishRender(sequence, handoff, noteID, revision, remote, size, scale); },
        Qt::QueuedConnection);
}

void DrawingCanvasUIView::publishRender(uint64_t sequence, std::optional<QUuid> handoff,
                                        std::optional<std::string> noteID, int64_t revision,
                                        int64_t remoteRevision, QSizeF size, double scale) {
    if (renderSequence_ != sequence || handoff != handoffID || !model_ || model_->revision() != revision ||
        placing_->remoteRevision() != remoteRevision) {
        return;
    }
    if (onPaperRendered) {
        onPaperRendered(handoff, std::move(noteID), revision, remoteRevision, size, scale);
    }
}

void DrawingCanvasUIView::noteViewport(const CanvasGeometry::Box& box) {
    if (!lastViewport_) {
        lastViewport_ = box;
        return;
    }
    if (*lastViewport_ == box) {
        return;
    }
    lastViewport_ = box;
    viewportMoving_ = true;
    cancelSettling();
    viewportTimer_.start();
}

void DrawingCanvasUIView::endViewportMotion() {
    viewportTimer_.stop();
    viewportMoving_ = false;
    invalidateAll();
}

} // namespace orvi
