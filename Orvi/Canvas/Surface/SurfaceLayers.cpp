#include "Orvi/Canvas/Surface/SurfaceLayers.h"

#include "Orvi/Canvas/Model/CanvasModel.h"
#include "Orvi/Canvas/Surface/PaintPool.h"
#include "Orvi/Canvas/Surface/SurfaceCanvas.h"
#include "Orvi/Canvas/Surface/SurfaceWidget.h"
#include "OrviCore/Drawing/ResolvedStyles.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QThreadPool>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace orvi {

namespace {

bool inside(const Rect& inner, const Rect& outer) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.maxX() <= outer.maxX() &&
           inner.maxY() <= outer.maxY();
}

std::optional<Rect> intersection(const Rect& a, const Rect& b) {
    const double x = std::max(a.x, b.x);
    const double y = std::max(a.y, b.y);
    const double right = std::min(a.maxX(), b.maxX());
    const double bottom = std::min(a.maxY(), b.maxY());
    if (!(right > x) || !(bottom > y)) {
        return std::nullopt;
    }
    return Rect{x, y, right - x, bottom - y};
}

Rect unionOf(const std::vector<Rect>& rects) {
    Rect all = rects.front();
    for (const Rect& rect : rects) {
        const double x = std::min(all.x, rect.x);
        const double y = std::min(all.y, rect.y);
        all = {x, y, std::max(all.maxX(), rect.maxX()) - x, std::max(all.maxY(), rect.maxY()) - y};
    }
    return all;
}

void clipTo(DrawingContext& context, const std::vector<Rect>& rects) {
    for (const Rect& rect : rects) {
        context.addRect(rect);
    }
    context.clipToPath();
}

// Later turns of the main loop run through the view's queue, so they die with it.
CanvasTiles::Poster posterFor(QObject* owner) {
    return [owner = QPointer<QObject>(owner)](std::function<void()> job) {
        if (owner) {
            QMetaObject::invokeMethod(owner, std::move(job), Qt::QueuedConnection);
        }
    };
}

} // namespace

SurfaceLayers::SurfaceLayers(SurfaceWidget& widget, const SurfaceCanvas& canvas)
    : widget_(widget), canvas_(canvas), tiles_(posterFor(&widget.widget())) {
    // The layers go with the widget.
    tiles_.setRender([this, alive = QPointer(&widget.widget())](const CanvasTiles::Basis& basis) {
        return alive ? tilePainter(basis) : CanvasTiles::TilePainter{};
    });
    tiles_.setParallel(PaintPool::run, PaintPool::threads());
}

SurfaceLayers::~SurfaceLayers() {
    cancelSettling();
}

void SurfaceLayers::reset() {
    cancelSettling();
    // The images go with their key: kept, a note opened next would be painted in full at once
    // rather than shown from its held picture while it renders.
    finished_.reset();
    overHeld_.reset();
    finishedKey_.reset();
    finishedContent_.reset();
    tiles_.reset();
}

SurfaceLayers::FinishedKey SurfaceLayers::makeFinishedKey(const CanvasGeometry::Box& box) const {
    const CanvasModel& model = *canvas_.model();
    const CanvasPlacing& placing = canvas_.placing();
    std::optional<std::string> held;
    if (placing.activeSticker(model)) {
        held = placing.activeSticker(model)->stickerID;
    }
    return {model.document().revision(), placing.remoteRevision(), box,
            widget_.widget().size(),     widget_.displayScale(),   held};
}

SurfaceLayers::FinishedContent SurfaceLayers::currentContent() const {
    std::set<std::string> keys;
    const CanvasPlacing& placing = canvas_.placing();
    for (const auto& [key, picture] : placing.pictures()) {
        keys.insert(key);
    }
    return {placing.drawingBelowHeld(*canvas_.model()), placing.paperPhoto(), std::move(keys)};
}

PaperContent SurfaceLayers::paperContent(const Drawing& drawing) const {
    return {{drawing.background, resolvedStyles(drawing.marks)},
            canvas_.placing().paperPhoto(),
            canvas_.placing().pictures()};
}

PaperPainting::Reaches SurfaceLayers::reachesOf(const std::vector<Mark>& marks,
                                                const CanvasGeometry::Box& box) {
    PaperPainting::Reaches reaches;
    for (const Mark& mark : marks) {
        if (const std::optional<Rect> reach = tiles_.reach(mark, box)) {
            reaches.emplace(mark.id(), *reach);
        }
    }
    return reaches;
}

std::optional<PixelSurface> SurfaceLayers::paintFull(const Drawing& drawing, const CanvasGeometry::Box& box) {
    const PaperContent content = paperContent(drawing);
    const QSize pixels = widget_.pixelSize();
    return PaperPainting::paintInBands(content, reachesOf(content.drawing.marks, box), box,
                                       widget_.displayScale(), pixels.width(), pixels.height(),
                                       PaintPool::run);
}

bool SurfaceLayers::prepare(const CanvasGeometry::Box& box) {
    const FinishedKey key = makeFinishedKey(box);
    if (finished_ && finishedKey_ == key) {
        return true;
    }
    bool background = false;
    if (!finished_) {
        background = canvas_.placing().showsOpeningPicture();
    } else if (finishedKey_) {
        const FinishedKey& old = *finishedKey_;
        background = old.revision == key.revision && old.remoteRevision == key.remoteRevision &&
                     old.size == key.size && old.scale == key.scale && old.held == key.held;
    }
    if (!background) {
        cancelSettling();
        refresh(box);
        return true;
    }
    if (!settling_ || settling_->key != key) {
        startSettling(key, box);
    }
    return false;
}

void SurfaceLayers::startSettling(const FinishedKey& key, const CanvasGeometry::Box& box) {
    cancelSettling();
    auto cancelled = std::make_shared<std::atomic<bool>>(false);
    settling_ = Settling{key, cancelled};
    FinishedContent content = currentContent();
    auto paper = std::make_shared<const PaperContent>(paperContent(content.drawing));
    auto reaches = std::make_shared<const PaperPainting::Reaches>(reachesOf(paper->drawing.marks, box));
    const QSize pixels = widget_.pixelSize();
    const double scale = widget_.displayScale();
    auto paint = [this, alive = QPointer(&widget_.widget()), key, box, paper, reaches, pixels, scale,
                  cancelled, content = std::move(content)]() mutable {
        std::optional<PixelSurface> image = PaperPainting::paintInBands(
            *paper, *reaches, box, scale, pixels.width(), pixels.height(), PaintPool::run, cancelled.get());
        if (!image || cancelled->load()) {
            return;
        }
        auto shared = std::make_shared<PixelSurface>(std::move(*image));
        // Through the application, which outlives the widget; the widget, and with it the layers, is
        // looked for on the main thread.
        QMetaObject::invokeMethod(
            qApp,
            [this, alive, shared, key, content = std::move(content)]() mutable {
                if (alive) {
                    applySettled(shared, key, std::move(content));
                }
            },
            Qt::QueuedConnection);
    };
    // Started once this frame is out, so that the frame (the held picture, or the stale image) does
    // not share the cores with the render.
    QMetaObject::invokeMethod(
        &widget_.widget(),
        [paint = std::move(paint), cancelled]() mutable {
            if (!cancelled->load()) {
                QThreadPool::globalInstance()->start(std::move(paint));
            }
        },
        Qt::QueuedConnection);
}

void SurfaceLayers::cancelSettling() {
    if (settling_) {
        settling_->cancelled->store(true);
        settling_.reset();
    }
}

void SurfaceLayers::applySettled(std::shared_ptr<PixelSurface> image, const FinishedKey& key,
                                 FinishedContent content) {
    if (!settling_ || settling_->key != key || !canvas_.model()) {
        return;
    }
    settling_.reset();
    finished_ = std::move(image);
    overHeld_ = renderOverHeld(key.box);
    finishedKey_ = key;
    finishedContent_ = std::move(content);
    widget_.invalidateAll();
}

const Stroke* SurfaceLayers::appendedInk(const FinishedContent& from, const FinishedContent& to) {
    const std::vector<Mark>& old = from.drawing.marks;
    const std::vector<Mark>& now = to.drawing.marks;
    if (now.size() != old.size() + 1 || !now.back().ink() || from.photo != to.photo ||
        from.pictures != to.pictures || from.drawing.background != to.drawing.background ||
        !std::equal(old.begin(), old.end(), now.begin())) {
        return nullptr;
    }
    return now.back().ink();
}

void SurfaceLayers::refresh(const CanvasGeometry::Box& box) {
    const FinishedKey key = makeFinishedKey(box);
    if (finished_ && finishedKey_ == key) {
        return;
    }
    FinishedContent content = currentContent();
    const Stroke* appended = nullptr;
    if (finished_ && finishedKey_ && finishedContent_ && !finishedKey_->held && !key.held &&
        finishedKey_->size == key.size && finishedKey_->scale == key.scale && finishedKey_->box == key.box &&
        finishedKey_->remoteRevision == key.remoteRevision) {
        appended = appendedInk(*finishedContent_, content);
    }
    if (appended && finished_.use_count() == 1) {
        // Only the new stroke is painted, over the image as it was.
        DrawingContext context(*finished_);
        context.scale(key.scale, key.scale);
        const std::string& id = appended->strokeID;
        PaperPainting::paintMarks(context, content.drawing.marks, canvas_.placing().pictures(), box,
                                  [&](const Mark& mark) { return mark.id() == id; });
    } else {
        std::optional<PixelSurface> image = paintFull(content.drawing, box);
        if (!image) {
            return;
        }
        finished_ = std::make_shared<PixelSurface>(std::move(*image));
    }
    overHeld_ = renderOverHeld(box);
    finishedKey_ = key;
    finishedContent_ = std::move(content);
}

std::optional<PixelSurface> SurfaceLayers::renderOverHeld(const CanvasGeometry::Box& box) {
    const CanvasModel& model = *canvas_.model();
    const CanvasPlacing& placing = canvas_.placing();
    const std::vector<Mark> shown = placing.displayMarks(model);
    const std::optional<size_t> held = placing.heldMarkIndex(model, shown);
    if (!held) {
        return std::nullopt;
    }
    std::set<std::string> above;
    for (size_t index = *held + 1; index < shown.size(); ++index) {
        above.insert(shown[index].id());
    }
    const QSize pixels = widget_.pixelSize();
    std::optional<PixelSurface> image = PixelSurface::make(pixels.width(), pixels.height());
    if (image) {
        DrawingContext context(*image);
        context.scale(widget_.displayScale(), widget_.displayScale());
        PaperPainting::paintMarks(context, shown, placing.pictures(), box,
                                  [&](const Mark& mark) { return above.contains(mark.id()); });
    }
    return image;
}

void SurfaceLayers::drawUncached(DrawingContext& context, const CanvasGeometry::Box& box) {
    const CanvasModel& model = *canvas_.model();
    const CanvasPlacing& placing = canvas_.placing();
    const Rect view{0, 0, widget_.bounds().width(), widget_.bounds().height()};
    std::vector<Rect> holes =
        tiles_.draw(context, model.document().revision(), placing.remoteRevision(), box, view);
    const FinishedKey key = makeFinishedKey(box);
    if (!holes.empty() && finished_ && finishedKey_ && finishedKey_->revision == key.revision &&
        finishedKey_->remoteRevision == key.remoteRevision && finishedKey_->held == key.held &&
        finishedKey_->size == key.size && finishedKey_->box.width > 0) {
        // The stale image, scaled from its box to the new one, covers what it reaches.
        const CanvasGeometry::Box& old = finishedKey_->box;
        const double h = box.width / old.width;
        const double x = box.left - old.left * h;
        const double y = box.top - old.top * h;
        const Rect cover{x - 1, y - 1, view.width * h + 2, view.height * h + 2};
        const std::optional<Rect> visible = intersection(view, {box.left, box.top, box.width, box.height});
        std::vector<Rect> stale;
        std::erase_if(holes, [&](const Rect& hole) {
            const std::optional<Rect> seen = visible ? intersection(hole, *visible) : std::nullopt;
            if (!seen || !inside(*seen, cover)) {
                return false;
            }
            stale.push_back(hole);
            return true;
        });
        if (!stale.empty()) {
            context.save();
            clipTo(context, stale);
            context.translate(x, y);
            context.scale(h, h);
            context.setInterpolation(Interpolation::medium);
            context.drawImage(*finished_, {0, 0, view.width, view.height});
            context.restore();
        }
    }
    if (holes.empty()) {
        return;
    }
    Rect u = unionOf(holes);
    u.x -= box.left;
    u.y -= box.top;
    const Drawing drawing = placing.drawingBelowHeld(model);
    context.save();
    clipTo(context, holes);
    PaperPainting::paintGround(context, drawing.background, placing.paperPhoto().get(), box);
    PaperPainting::paintMarks(context, drawing.marks, placing.pictures(), box,
                              [&](const Mark& mark) { return tiles_.reaches(mark, u, box); });
    context.restore();
}

CanvasTiles::TilePainter SurfaceLayers::tilePainter(const CanvasTiles::Basis& basis) {
    const CanvasModel* model = canvas_.model();
    if (!model || model->document().revision() != basis.revision ||
        canvas_.placing().remoteRevision() != basis.remoteRevision) {
        return {};
    }
    auto content =
        std::make_shared<const PaperContent>(paperContent(canvas_.placing().drawingBelowHeld(*model)));
    const double scale = basis.displayScale;
    return [content, scale](int64_t, const CanvasGeometry::Box& box,
                            const Rect& rect) -> std::optional<PixelSurface> {
        const int pixels = std::max(1, static_cast<int>(std::lround(CanvasTiles::side * scale)));
        std::optional<PixelSurface> image = PixelSurface::make(pixels, pixels);
        if (!image) {
            return std::nullopt;
        }
        DrawingContext context(*image);
        context.scale(scale, scale);
        PaperPainting::paintGround(context, content->drawing.background, content->photo.get(), box);
        PaperPainting::paintMarks(
            context, content->drawing.marks, content->pictures, box, [&](const Mark& mark) {
                const std::optional<Rect> reach = CanvasTiles::reachOf(mark, box.width, box.height);
                return !reach || (reach->x < rect.maxX() && rect.x < reach->maxX() &&
                                  reach->y < rect.maxY() && rect.y < reach->maxY());
            });
        return image;
    };
}

} // namespace orvi
