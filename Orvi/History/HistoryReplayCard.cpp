#include "Orvi/History/HistoryReplayCard.h"

#include "Orvi/DesignSystem/SurfaceImage.h"
#include "OrviCore/Fill/FillPainting.h"
#include "OrviCore/Render/StrokeRenderer.h"

#include <QImage>
#include <QPainter>

#include <cmath>
#include <cstring>
#include <span>

namespace orvi {

namespace {

// Paints in the paper's coordinates, clipped to the paper.
template <class Paint>
void clipped(DrawingContext& context, const CanvasGeometry::Box& paper, Paint&& paint) {
    context.save();
    context.addRect({paper.left, paper.top, paper.width, paper.height});
    context.clipToPath();
    context.translate(paper.left, paper.top);
    paint();
    context.restore();
}

} // namespace

HistoryReplayCard::HistoryReplayCard(HistoryReplay replay, std::function<void()> finished, FrameClock& clock,
                                     QWidget* parent)
    : QWidget(parent), replay_(std::move(replay)), schedule_(replay_.drawing.marks),
      finished_(std::move(finished)), pictures_(paintablePictures(replay_.images)) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    link_ = clock.link(this, [this](double timestamp) { tick(timestamp); });
}

HistoryReplayCard::~HistoryReplayCard() {
    if (link_) {
        link_->invalidate();
    }
}

void HistoryReplayCard::tick(double timestamp) {
    if (!started_) {
        started_ = timestamp;
    }
    const double elapsed = timestamp - *started_;
    progress_ = static_cast<float>(std::min(elapsed / playSeconds, 1.0));
    update();
    if (elapsed >= finishSeconds) {
        link_->invalidate();
        link_.reset();
        if (finished_) {
            finished_();
        }
    }
}

bool HistoryReplayCard::makeBase(QSize pixels, const CanvasGeometry::Box& paper) {
    base_ = PixelSurface::make(pixels.width(), pixels.height());
    if (!base_) {
        return false;
    }
    DrawingContext context(*base_);
    context.setFillColour({1, 1, 1, 1});
    context.fillRect({0, 0, static_cast<double>(pixels.width()), static_cast<double>(pixels.height())});
    const Rect rect{paper.left, paper.top, paper.width, paper.height};
    const CanvasBackground& background = replay_.drawing.background;
    // Other paper is white, as the card is already: a photo with transparent parts shows white
    // through them as an opaque one would over white. Both stay within the paper.
    if (const auto colour = background.colour()) {
        context.setFillColour(RGBA::fromARGB(*colour));
        context.fillRect(rect);
    }
    if (background.photo() && replay_.photo) {
        context.setInterpolation(Interpolation::high);
        context.drawImage(*replay_.photo, rect);
    }
    return true;
}

const PixelSurface* HistoryReplayCard::render(QSize pixels) {
    if (pixels.isEmpty()) {
        return nullptr;
    }
    const auto paper =
        CanvasGeometry::box(static_cast<float>(pixels.width()), static_cast<float>(pixels.height()),
                            replay_.drawing.aspectRatio());
    if (pixels != cachedSize_ || !layer_ || !base_ || !frame_) {
        cachedSize_ = pixels;
        completedCount_ = 0;
        layer_ = PixelSurface::make(pixels.width(), pixels.height());
        frame_ = PixelSurface::make(pixels.width(), pixels.height());
        if (!makeBase(pixels, paper) || !frame_) {
            return nullptr;
        }
    }
    const DrawingReplay::Frame frame = schedule_.frame(progress_);
    if (layer_ && frame.completed.size() > completedCount_) {
        // Only the marks completed since the last frame; the schedule's marks have their styles
        // resolved already, so each is painted over those before it as they stand.
        DrawingContext layer(*layer_);
        const std::span<const Mark> completed(frame.completed);
        clipped(layer, paper, [&] {
            for (size_t i = completedCount_; i < completed.size(); ++i) {
                FillRaster::paintMark(layer, completed[i], completed.first(i), pictures_, paper.width,
                                      paper.height);
            }
        });
        completedCount_ = completed.size();
    }
    std::memcpy(frame_->bytes().data(), base_->bytes().data(), base_->bytes().size());
    frame_->markDirty();
    DrawingContext context(*frame_);
    if (layer_) {
        context.drawImage(*layer_,
                          {0, 0, static_cast<double>(pixels.width()), static_cast<double>(pixels.height())});
    }
    if (frame.growing) {
        clipped(context, paper,
                [&] { StrokeRenderer::paint(context, *frame.growing, paper.width, paper.height); });
    }
    return &*frame_;
}

void HistoryReplayCard::paintEvent(QPaintEvent*) {
    const double scale = devicePixelRatioF();
    const QSize pixels(static_cast<int>(std::lround(width() * scale)),
                       static_cast<int>(std::lround(height() * scale)));
    const PixelSurface* drawn = render(pixels);
    QPainter painter(this);
    if (!drawn) {
        painter.fillRect(rect(), Qt::white);
        return;
    }
    // The frame's own memory, shown one pixel to one pixel.
    QImage image = surfaceView(*drawn);
    image.setDevicePixelRatio(scale);
    painter.drawImage(QPointF(0, 0), image);
}

} // namespace orvi
