#include "Orvi/NewNote/StickerStudio/StickerCutScreenModel.h"

#include "Orvi/Concurrency/RunOn.h"
#include "Orvi/NewNote/StickerLibrary/StickerLibraryStore.h"
#include "OrviCore/Fill/FillPainting.h"
#include "OrviCore/Media/MediaNormalizer.h"
#include "OrviPlatform/Vision/SubjectSegmenter.h"

#include <algorithm>

namespace orvi {

namespace {

struct Loaded {
    std::shared_ptr<const PixelSurface> original;
    StickerCutMask mask;
};

std::optional<Loaded> load(const std::vector<uint8_t>& data) {
    auto upright = MediaNormalizer::upright(data, StickerCutMask::maxSide, false);
    if (!upright) {
        return std::nullopt;
    }
    auto mask = StickerCutMask::make(*upright);
    if (!mask) {
        return std::nullopt;
    }
    return Loaded{std::make_shared<const PixelSurface>(std::move(*upright)), std::move(*mask)};
}

// The cut-out cropped to its visible pixels, as PNG; none when nothing is visible.
std::optional<std::vector<uint8_t>> encodedCutOut(const StickerCutMask& mask) {
    const auto image = mask.image(true);
    if (!image) {
        return std::nullopt;
    }
    return FillRaster::png(*image);
}

} // namespace

StickerCutScreenModel::StickerCutScreenModel(Inputs inputs, QThreadPool& pool, QObject* parent)
    : ObservableObject(parent), inputs_(std::move(inputs)), pool_(pool) {}

QCoro::Task<> StickerCutScreenModel::loadPicture() {
    if (loading_ || mask_) {
        co_return;
    }
    loading_ = true;
    auto loading = [data = inputs_.data] { return load(data); };
    auto loaded = co_await runOn(pool_, std::move(loading));
    if (!loaded) {
        assign(failed_, true);
        co_return;
    }
    original_ = std::move(loaded->original);
    mask_ = std::move(loaded->mask);
    notifyChanged();
    redrawPreview();
}

QRectF StickerCutScreenModel::pictureFrame(QSizeF canvas) const {
    if (!mask_) {
        return {};
    }
    const double w = double(mask_->width());
    const double h = double(mask_->height());
    const double fit = std::max(
        0.0, std::min((canvas.width() - 2 * framePadding) / w, (canvas.height() - 2 * framePadding) / h));
    const double baseWidth = fit * w;
    const double baseHeight = fit * h;
    const double baseX = (canvas.width() - baseWidth) / 2;
    const double baseY = (canvas.height() - baseHeight) / 2;
    return {canvas.width() / 2 + (baseX - canvas.width() / 2) * zoom_ + pan_.width(),
            canvas.height() / 2 + (baseY - canvas.height() / 2) * zoom_ + pan_.height(), baseWidth * zoom_,
            baseHeight * zoom_};
}

StickerCutScreenModel::Point StickerCutScreenModel::maskPoint(QPointF at, const QRectF& frame) const {
    const double w = double(mask_->width());
    const double h = double(mask_->height());
    return {std::clamp((at.x() - frame.x()) / frame.width() * w, 0.0, w),
            std::clamp((at.y() - frame.y()) / frame.height() * h, 0.0, h)};
}

std::vector<QPointF> StickerCutScreenModel::outlineInCanvas(QSizeF canvas) const {
    std::vector<QPointF> outline;
    if (!mask_) {
        return outline;
    }
    const QRectF frame = pictureFrame(canvas);
    for (const Point& point : points_) {
        outline.emplace_back(frame.x() + point.x / double(mask_->width()) * frame.width(),
                             frame.y() + point.y / double(mask_->height()) * frame.height());
    }
    return outline;
}

void StickerCutScreenModel::handleStroke(Phase phase, QPointF at, QSizeF canvas) {
    if (!mask_ || busy_) {
        return;
    }
    const QRectF frame = pictureFrame(canvas);
    switch (phase) {
    case Phase::began: {
        // The right and bottom edges lie outside the picture.
        if (at.x() < frame.left() || at.y() < frame.top() || at.x() >= frame.x() + frame.width() ||
            at.y() >= frame.y() + frame.height()) {
            return;
        }
        stroking_ = true;
        const Point point = maskPoint(at, frame);
        previous_ = point;
        if (mode_ == CutMode::outline) {
            points_ = {point};
        } else {
            mask_->checkpoint();
            brush(point, at);
        }
        break;
    }
    case Phase::moved: {
        if (!stroking_) {
            return;
        }
        const Point point = maskPoint(at, frame);
        if (mode_ == CutMode::outline) {
            points_.push_back(point);
        } else {
            brush(point, at);
        }
        previous_ = point;
        break;
    }
    case Phase::ended:
        if (!stroking_) {
            return;
        }
        if (mode_ == CutMode::outline && points_.size() >= 3) {
            mask_->checkpoint();
            mask_->cut(points_);
            redrawPreview();
        }
        resetStroke();
        break;
    case Phase::cancelled:
        if (!stroking_) {
            return;
        }
        if (mode_ != CutMode::outline) {
            // A second finger takes the stroke back, leaving no undo step of it.
            mask_->withdraw();
            redrawPreview();
        }
        resetStroke();
        break;
    }
    noteStarted();
    notifyChanged();
}

void StickerCutScreenModel::brush(Point to, QPointF touch) {
    if (!mask_) {
        return;
    }
    cursor_ = touch;
    // Divided by the zoom, the brush keeps its size on screen.
    const double pixels = radius_ * double(mask_->width()) / zoom_;
    mask_->paint(previous_.value_or(to), to, pixels, mode_ == CutMode::restore);
    redrawPreview();
}

void StickerCutScreenModel::resetStroke() {
    stroking_ = false;
    previous_.reset();
    cursor_.reset();
    points_.clear();
}

void StickerCutScreenModel::handlePinch(double scale, double dx, double dy, QPointF centre, QSizeF canvas) {
    if (!mask_) {
        return;
    }
    const double before = zoom_;
    double after = scale * before;
    if (after <= 1) {
        after = 1;
    }
    if (after > maxZoom) {
        after = maxZoom;
    }
    const double ax = centre.x() - canvas.width() / 2;
    const double ay = centre.y() - canvas.height() / 2;
    const double px = dx + ax - (ax - pan_.width()) * after / before;
    const double py = dy + ay - (ay - pan_.height()) * after / before;
    zoom_ = 1;
    pan_ = {0, 0};
    const QRectF base = pictureFrame(canvas);
    const double limitX = std::max(0.0, (after * base.width() - base.width()) / 2);
    const double limitY = std::max(0.0, (after * base.height() - base.height()) / 2);
    zoom_ = after;
    pan_ = {std::clamp(px, -limitX, limitX), std::clamp(py, -limitY, limitY)};
    notifyChanged();
}

void StickerCutScreenModel::changeMask(const std::function<void(StickerCutMask&)>& change) {
    if (!mask_) {
        return;
    }
    change(*mask_);
    noteStarted();
    notifyChanged();
    redrawPreview();
}

void StickerCutScreenModel::undo() {
    if (ready()) {
        changeMask([](StickerCutMask& mask) { mask.undo(); });
    }
}

void StickerCutScreenModel::redo() {
    if (ready()) {
        changeMask([](StickerCutMask& mask) { mask.redo(); });
    }
}

void StickerCutScreenModel::clear() {
    if (ready()) {
        changeMask([](StickerCutMask& mask) { mask.reset(); });
    }
}

void StickerCutScreenModel::rotatePicture() {
    if (!ready()) {
        return;
    }
    mask_->rotateClockwise();
    auto turned = mask_->original();
    original_ = turned ? std::make_shared<const PixelSurface>(std::move(*turned)) : nullptr;
    zoom_ = 1;
    pan_ = {0, 0};
    notifyChanged();
    redrawPreview();
}

void StickerCutScreenModel::noteStarted() {
    if (stroking_ || (mask_ && mask_->canUndo())) {
        started_ = true;
    }
}

void StickerCutScreenModel::redrawPreview() {
    if (!mask_) {
        return;
    }
    if (drawing_) {
        drawAgain_ = true;
        return;
    }
    drawing_ = true;
    tasks_.start(renderPreview());
}

// One rendering at a time; edits made during it cost one more, of the newest mask.
QCoro::Task<> StickerCutScreenModel::renderPreview() {
    auto rendering = [mask = *mask_]() -> std::shared_ptr<const PixelSurface> {
        auto image = mask.image(false);
        return image ? std::make_shared<const PixelSurface>(std::move(*image)) : nullptr;
    };
    auto rendered = co_await runOn(pool_, std::move(rendering));
    preview_ = std::move(rendered);
    drawing_ = false;
    notifyChanged();
    if (drawAgain_) {
        drawAgain_ = false;
        redrawPreview();
    }
}

void StickerCutScreenModel::startAutomaticCut() {
    if (!ready() || !original_) {
        return;
    }
    assign(failed_, false);
    assign(busy_, true);
    tasks_.start(cutAutomatically());
}

QCoro::Task<> StickerCutScreenModel::cutAutomatically() {
    auto segmenting = [picture = original_] {
        return SubjectSegmenter::subjectMask(picture->bytes(), picture->width(), picture->height(),
                                             picture->stride());
    };
    auto subject = co_await runOn(pool_, std::move(segmenting));
    if (!subject) {
        // Whatever the cause, the one message shows.
        assign(failed_, true);
        assign(busy_, false);
        co_return;
    }
    mask_->automatic(*subject);
    noteStarted();
    busy_ = false;
    notifyChanged();
    redrawPreview();
}

void StickerCutScreenModel::save() {
    if (!ready()) {
        return;
    }
    failed_ = false;
    saving_ = inputs_.library != nullptr;
    assign(busy_, true);
    tasks_.start(saveCutOut());
}

QCoro::Task<> StickerCutScreenModel::saveCutOut() {
    StickerLibraryStore* library = inputs_.library;
    auto encoding = [mask = *mask_] { return encodedCutOut(mask); };
    auto png = co_await runOn(pool_, std::move(encoding));
    const auto finish = [this](bool failed) {
        failed_ = failed_ || failed;
        saving_ = false;
        busy_ = false;
        notifyChanged();
    };
    // Neither a cancelled screen nor one that is going hands the sticker on.
    const auto handOver = [this](const std::vector<uint8_t>& picture) {
        if (!cancelled_ && !tasks_.token().isCancelled()) {
            inputs_.done(picture);
        }
    };
    if (!png) {
        finish(true);
        co_return;
    }
    if (!library) {
        handOver(*png);
        finish(false);
        co_return;
    }
    // Kept in the library even when the screen goes meanwhile: its going waits for the store's write.
    std::string bytes(png->begin(), png->end());
    auto adding = library->add(std::move(bytes));
    auto added = co_await std::move(adding);
    if (!added) {
        finish(true);
        co_return;
    }
    handOver(*png);
    // The library's own pass, which outlives the screen, sends it.
    library->startSync();
    finish(false);
}

void StickerCutScreenModel::cancel() {
    cancelled_ = true;
    inputs_.cancel();
}

} // namespace orvi
