#include "Orvi/Canvas/Surface/SurfaceFrame.h"

#include "Orvi/Canvas/Model/CanvasModel.h"
#include "Orvi/Canvas/Surface/ClippedInk.h"
#include "Orvi/Canvas/Surface/SurfaceCanvas.h"
#include "Orvi/Canvas/Surface/SurfaceEyedropper.h"
#include "Orvi/Canvas/Surface/SurfaceIntake.h"
#include "Orvi/Canvas/Surface/SurfaceLayers.h"
#include "Orvi/Canvas/Surface/SurfacePlacement.h"
#include "Orvi/Canvas/Surface/SurfaceWidget.h"
#include "Orvi/DesignSystem/SurfaceImage.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QWidget>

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

SurfaceFrame::SurfaceFrame(SurfaceWidget& widget, const SurfaceCanvas& canvas, SurfaceLayers& layers,
                           SurfaceIntake& intake, const SurfacePlacement& placement,
                           const SurfaceEyedropper& eyedropper, Reports reports)
    : widget_(widget), canvas_(canvas), layers_(layers), intake_(intake), placement_(placement),
      eyedropper_(eyedropper), reports_(reports) {
    viewportTimer_.setSingleShot(true);
    viewportTimer_.setInterval(100);
    QObject::connect(&viewportTimer_, &QTimer::timeout, &widget.widget(), [this] {
        // A pinch still under way keeps the motion going.
        if (intake_.fingersDown() < 2) {
            endViewportMotion();
        } else {
            viewportTimer_.start();
        }
    });
    // Tiles made ready while the viewport moves are shown at once; the frame goes with the widget.
    layers.tiles().setOnReady([this, alive = QPointer(&widget.widget())] {
        if (alive && viewportMoving_) {
            widget_.invalidateAll();
        }
    });
}

void SurfaceFrame::layoutPaper() {
    CanvasModel* model = canvas_.model();
    if (!model) {
        return;
    }
    QWidget& view = widget_.widget();
    const CanvasGeometry::Box fitted =
        CanvasGeometry::box(static_cast<float>(view.width()), static_cast<float>(view.height()),
                            model->document().draft().aspectRatio());
    intake_.touches().box = fitted;
    intake_.touches().setView(model->view().scale(), model->view().panX(), model->view().panY());
    if (model->view().paperWidthPoints() != fitted.width) {
        model->view().setPaperWidthPoints(fitted.width);
    }
    if (!fitted.isEmpty()) {
        const QRectF paper(view.mapTo(view.window(), QPointF(fitted.left, fitted.top)),
                           QSizeF(fitted.width, fitted.height));
        if (paper != lastPublishedPaperFrame_) {
            lastPublishedPaperFrame_ = paper;
            QMetaObject::invokeMethod(
                &view,
                [changed = &reports_.paperBoundsChanged, paper] {
                    if (*changed) {
                        (*changed)(paper);
                    }
                },
                Qt::QueuedConnection);
        }
    }
    widget_.invalidateAll();
}

void SurfaceFrame::paint(QPaintEvent* event) {
    QWidget& view = widget_.widget();
    if (const CanvasModel* model = canvas_.model();
        model && CanvasGeometry::box(static_cast<float>(view.width()), static_cast<float>(view.height()),
                                     model->document().draft().aspectRatio()) != intake_.touches().box) {
        layoutPaper();
    }
    const QSize pixels = widget_.pixelSize();
    const double scale = widget_.displayScale();
    const QRect device = QRectF(event->rect().x() * scale, event->rect().y() * scale,
                                event->rect().width() * scale, event->rect().height() * scale)
                             .toAlignedRect() &
                         QRect(QPoint(), pixels);
    compose(device);
    if (!frame_ || device.isEmpty()) {
        return;
    }
    QPainter painter(&view);
    painter.drawImage(
        QRectF(device.x() / scale, device.y() / scale, device.width() / scale, device.height() / scale),
        frameImage_, QRectF(device));
}

void SurfaceFrame::compose(const QRect& device) {
    const QSize pixels = widget_.pixelSize();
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
        const double scale = widget_.displayScale();
        context.scale(scale, scale);
        drawContent(context);
    }
    frame_->bytes();
}

void SurfaceFrame::drawContent(DrawingContext& context) {
    CanvasModel* model = canvas_.model();
    CanvasPlacing& placing = canvas_.placing();
    if (!model || !model->document().loaded()) {
        clear(context);
        return;
    }
    const CanvasGeometry::Box box = intake_.touches().viewedBox();
    if (!(box.width > 0) || !(box.height > 0)) {
        clear(context);
        return;
    }
    noteViewport(box);
    bool heldDrawn = false;
    bool drawn = false;
    if (!viewportMoving_ || eyedropper_.sampling()) {
        const bool ready = layers_.prepare(box);
        // While the held picture stands in for the note, its render has the cores to itself: the
        // tiles, which serve zooms and pans, come after it.
        if (layers_.finishedImage() || !placing.showsOpeningPicture()) {
            layers_.tiles().update({model->document().revision(), placing.remoteRevision(), box.width,
                                    box.height, widget_.displayScale()},
                                   box, {0, 0, widget_.bounds().width(), widget_.bounds().height()});
        }
        if (ready && layers_.finishedImage()) {
            // The finished image covers the whole frame: no clearing under it.
            blit(context, *layers_.finishedImage(), true);
            if (const PixelSurface* overHeld = layers_.overHeldImage()) {
                placement_.drawHeld(context, box);
                blit(context, *overHeld);
                heldDrawn = true;
            }
            drawn = true;
        }
    }
    if (!drawn) {
        clear(context);
        if (!layers_.finishedImage() && placing.showsOpeningPicture()) {
            return;
        }
        layers_.drawUncached(context, box);
        const std::vector<Mark> shown = placing.displayMarks(*model);
        if (const std::optional<size_t> held = placing.heldMarkIndex(*model, shown)) {
            placement_.drawHeld(context, box);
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
    if (const Stroke* own = model->ink().strokeInProgress()) {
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
    placement_.drawOverlay(context, heldDrawn, box);
    eyedropper_.drawLoupe(context);

    std::optional<std::string> noteID;
    if (model->opening().note()) {
        noteID = model->opening().note()->noteId;
    }
    // Only the last paint before the loop's next turn is reported: one report on the way at a time.
    const bool posted = rendered_.has_value();
    rendered_ = Rendered{reports_.handoffID,
                         std::move(noteID),
                         model->document().revision(),
                         placing.remoteRevision(),
                         QSizeF(box.width, box.height),
                         widget_.displayScale()};
    if (!posted) {
        QMetaObject::invokeMethod(
            &widget_.widget(), [this] { publishRender(); }, Qt::QueuedConnection);
    }
}

void SurfaceFrame::publishRender() {
    std::optional<Rendered> rendered = std::exchange(rendered_, std::nullopt);
    const CanvasModel* model = canvas_.model();
    if (!rendered || rendered->handoff != reports_.handoffID || !model ||
        model->document().revision() != rendered->revision ||
        canvas_.placing().remoteRevision() != rendered->remoteRevision) {
        return;
    }
    if (reports_.paperRendered) {
        reports_.paperRendered(rendered->handoff, std::move(rendered->noteID), rendered->revision,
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
    layers_.cancelSettling();
    viewportTimer_.start();
}

void SurfaceFrame::resetViewport() {
    lastViewport_.reset();
    endViewportMotion();
}

void SurfaceFrame::endViewportMotion() {
    viewportTimer_.stop();
    viewportMoving_ = false;
    widget_.invalidateAll();
}

} // namespace orvi
