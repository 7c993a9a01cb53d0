#include "Orvi/Canvas/SurfaceFrame.h"

#include "Orvi/Canvas/CanvasModel.h"
#include "Orvi/Canvas/ClippedInk.h"
#include "Orvi/Canvas/DrawingCanvasUIView.h"
#include "Orvi/DesignSystem/SurfaceImage.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <utility>

namespace orvi {

namespace {

// Lays a surface of the frame's pixels over the frame, within the clip; `replacing` takes the image's
// pixels as they are, which is what laying it over cleared pixels gives, in one pass.
void blit(DrawingContext& context, const PixelSurface& image, bool replacing = false) {
    cairo_t* cr = context.cairo();
    cairo_save(cr);
    cairo_identity_matrix(cr);
    if (replacing) {
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    }
    cairo_set_source_surface(cr, image.cairo(), 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
}

void clear(DrawingContext& context) {
    cairo_save(context.cairo());
    cairo_set_operator(context.cairo(), CAIRO_OPERATOR_CLEAR);
    cairo_paint(context.cairo());
    cairo_restore(context.cairo());
}

// Whether every pixel the clip lets through lies wholly inside the paper's rounded outline, so that
// clipping to the outline would change none of them: the outline holds the full-width band between
// its corners' arcs and the full-height one, and a path clip makes Cairo's strokes much slower.
bool withinPaper(DrawingContext& context, const CanvasGeometry::Box& box) {
    double left = 0, top = 0, right = 0, bottom = 0;
    cairo_clip_extents(context.cairo(), &left, &top, &right, &bottom);
    const double r = std::clamp(PaperPainting::corner, 0.0, std::min<double>(box.width, box.height) / 2);
    const double boxRight = box.left + box.width;
    const double boxBottom = box.top + box.height;
    const bool across =
        left >= box.left && right <= boxRight && top >= box.top + r && bottom <= boxBottom - r;
    const bool down = left >= box.left + r && right <= boxRight - r && top >= box.top && bottom <= boxBottom;
    return across || down;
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
        clear(context);
        return;
    }
    const CanvasGeometry::Box box = view_.intake_.touches().viewedBox();
    if (!(box.width > 0) || !(box.height > 0)) {
        clear(context);
        return;
    }
    noteViewport(box);
    bool heldDrawn = false;
    bool drawn = false;
    if (!viewportMoving_ || view_.sampling()) {
        const bool ready = layers.prepare(box);
        // While the held picture stands in for the note, its render has the cores to itself: the
        // tiles, which serve zooms and pans, come after it.
        if (layers.finishedImage() || !placing.showsOpeningPicture()) {
            layers.tiles().update(
                {model->revision(), placing.remoteRevision(), box.width, box.height, view_.displayScale()},
                box, {0, 0, view_.bounds().width(), view_.bounds().height()});
        }
        if (ready && layers.finishedImage()) {
            // The finished image covers the whole frame: no clearing under it.
            blit(context, *layers.finishedImage(), true);
            if (const PixelSurface* overHeld = layers.overHeldImage()) {
                view_.placement_.drawHeld(context, box);
                blit(context, *overHeld);
                heldDrawn = true;
            }
            drawn = true;
        }
    }
    if (!drawn) {
        clear(context);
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
        if (!withinPaper(context, box)) {
            context.addRoundedRect({box.left, box.top, box.width, box.height}, PaperPainting::corner);
            context.clipToPath(FillRule::winding);
        }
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
    // Only the last paint before the loop's next turn is reported: one report on the way at a time.
    const bool posted = rendered_.has_value();
    rendered_ = Rendered{view_.handoffID,
                         std::move(noteID),
                         model->revision(),
                         placing.remoteRevision(),
                         QSizeF(box.width, box.height),
                         view_.displayScale()};
    if (!posted) {
        QMetaObject::invokeMethod(
            &view_, [this] { publishRender(); }, Qt::QueuedConnection);
    }
}

void SurfaceFrame::publishRender() {
    std::optional<Rendered> rendered = std::exchange(rendered_, std::nullopt);
    if (!rendered || rendered->handoff != view_.handoffID || !view_.model_ ||
        view_.model_->revision() != rendered->revision ||
        view_.placing_->remoteRevision() != rendered->remoteRevision) {
        return;
    }
    if (view_.onPaperRendered) {
        view_.onPaperRendered(rendered->handoff, std::move(rendered->noteID), rendered->revision,
                              rendered->remoteRevision, rendered->size, rendered->scale);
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
