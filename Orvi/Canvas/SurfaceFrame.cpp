#include "Orvi/Canvas/SurfaceFrame.h"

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

SurfaceFrame::SurfaceFrame(DrawingCanvasUIView& view) : view_(view) {
    viewportTimer_.setSingleShot(true);
    viewportTimer_.setInterval(100);
    QObject::connect(&viewportTimer_, &QTimer::timeout, &view, [this] {
        // A pinch still under way keeps the motion going.
        if (view_.intake_.fingersDown() < 2) {
            endViewportMotion();
        } else {
            viewportTimer_.start();
        }
    });
}

void SurfaceFrame::layoutPaper() {
    CanvasModel* model = view_.model_;
    if (!model) {
        return;
    }
    const CanvasGeometry::Box fitted = CanvasGeometry::box(
        static_cast<float>(view_.width()), static_cast<float>(view_.height()), model->draft().aspectRatio());
    view_.intake_.touches().box = fitted;
    view_.intake_.touches().setView(model->scale(), model->panX(), model->panY());
    if (model->paperWidthPoints() != fitted.width) {
        model->setPaperWidthPoints(fitted.width);
    }
    if (!fitted.isEmpty()) {
        const QRectF paper(view_.mapTo(view_.window(), QPointF(fitted.left, fitted.top)),
                           QSizeF(fitted.width, fitted.height));
        if (paper != lastPublishedPaperFrame_) {
            lastPublishedPaperFrame_ = paper;
            QMetaObject::invokeMethod(
                &view_,
                [view = &view_, paper] {
                    if (view->onPaperBoundsChanged) {
                        view->onPaperBoundsChanged(paper);
                    }
                },
                Qt::QueuedConnection);
        }
    }
    view_.invalidateAll();
}

void SurfaceFrame::paint(QPaintEvent* event) {
    if (view_.model_ &&
        CanvasGeometry::box(static_cast<float>(view_.width()), static_cast<float>(view_.height()),
                            view_.model_->draft().aspectRatio()) != view_.intake_.touches().box) {
        layoutPaper();
    }
    const QSize pixels = view_.pixelSize();
    const double scale = view_.displayScale();
    const QRect device = QRectF(event->rect().x() * scale, event->rect().y() * scale,
                                event->rect().width() * scale, event->rect().height() * scale)
                             .toAlignedRect() &
                         QRect(QPoint(), pixels);
    compose(device);
    if (!frame_ || device.isEmpty()) {
        return;
    }
    QPainter painter(&view_);
    painter.drawImage(
        QRectF(device.x() / scale, device.y() / scale, device.width() / scale, device.height() / scale),
        frameImage_, QRectF(device));
}

void SurfaceFrame::compose(const QRect& device) {
    const QSize pixels = view_.pixelSize();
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
        const double scale = view_.displayScale();
        context.scale(scale, scale);
        drawContent(context);
    }
    frame_->bytes();
}

void SurfaceFrame::drawContent(DrawingContext& context) {
    CanvasModel* model = view_.model_;
    CanvasPlacing& placing = *view_.placing_;
    SurfaceLayers& layers = view_.layers_;
    if (!model || !model->loaded()) {
        return;
    }
    const CanvasGeometry::Box box = view_.intake_.touches().viewedBox();
    if (!(box.width > 0) || !(box.height > 0)) {
        return;
    }
    noteViewport(box);
    bool heldDrawn = false;
    bool drawn = false;
    if (!viewportMoving_ || view_.sampling()) {
        const bool ready = layers.prepare(box);
        layers.tiles().update(
            {model->revision(), placing.remoteRevision(), box.width, box.height, view_.displayScale()}, box,
            {0, 0, view_.bounds().width(), view_.bounds().height()});
        if (ready && layers.finishedImage()) {
            blit(context, *layers.finishedImage());
            if (const PixelSurface* overHeld = layers.overHeldImage()) {
                view_.placement_.drawHeld(context, box);
                blit(context, *overHeld);
                heldDrawn = true;
            }
            drawn = true;
        }
    }
    if (!drawn) {
        if (!layers.finishedImage() && placing.showsOpeningPicture()) {
            return;
        }
        layers.drawUncached(context, box);
        const std::vector<Mark> shown = placing.displayMarks(*model);
        if (const std::optional<size_t> held = placing.heldMarkIndex(*model, shown)) {
            view_.placement_.drawHeld(context, box);
            std::set<std::string> above;
            for (size_t index = *held + 1; index < shown.size(); ++index) {
                above.insert(shown[index].id());
            }
            PaperPainting::paintMarks(context, shown, placing.pictures(), box,
                                      [&](const Mark& mark) { return above.contains(mark.id()); });
            heldDrawn = true;
        }
    }
    const std::vector<Stroke> remote = placing.remoteInProgress();
    std::vector<const Stroke*> inProgress;
    for (const Stroke& stroke : remote) {
        inProgress.push_back(&stroke);
    }
    if (const Stroke* own = model->strokeInProgress()) {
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
    view_.placement_.drawOverlay(context, heldDrawn, box);
    view_.eyedropper_.drawLoupe(context);

    std::optional<std::string> noteID;
    if (model->note()) {
        noteID = model->note()->noteId;
    }
    const uint64_t sequence = ++renderSequence_;
    QMetaObject::invokeMethod(
        &view_,
        [this, sequence, handoff = view_.handoffID, noteID, revision = model->revision(),
         remote = placing.remoteRevision(), size = QSizeF(box.width, box.height),
         scale = view_.displayScale()] {
            publishRender(sequence, handoff, noteID, revision, remote, size, scale);
        },
        Qt::QueuedConnection);
}

void SurfaceFrame::publishRender(uint64_t sequence, std::optional<QUuid> handoff,
                                 std::optional<std::string> noteID, int64_t revision, int64_t remoteRevision,
                                 QSizeF size, double scale) {
    if (renderSequence_ != sequence || handoff != view_.handoffID || !view_.model_ ||
        view_.model_->revision() != revision || view_.placing_->remoteRevision() != remoteRevision) {
        return;
    }
    if (view_.onPaperRendered) {
        view_.onPaperRendered(handoff, std::move(noteID), revision, remoteRevision, size, scale);
    }
}

void SurfaceFrame::noteViewport(const CanvasGeometry::Box& box) {
    if (!lastViewport_) {
        lastViewport_ = box;
        return;
    }
    if (*lastViewport_ == box) {
        return;
    }
    lastViewport_ = box;
    viewportMoving_ = true;
    view_.layers_.cancelSettling();
    viewportTimer_.start();
}

void SurfaceFrame::resetViewport() {
    lastViewport_.reset();
    endViewportMotion();
}

void SurfaceFrame::endViewportMotion() {
    viewportTimer_.stop();
    viewportMoving_ = false;
    view_.invalidateAll();
}

} // namespace orvi
