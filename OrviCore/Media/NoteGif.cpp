#include "OrviCore/Media/NoteGif.h"

#include "OrviCore/Codecs/GifWriter.h"
#include "OrviCore/Drawing/ResolvedStyles.h"
#include "OrviCore/Render/StrokeRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace orvi::NoteGif {

namespace {

constexpr int64_t maxReplayFrames = 72;
constexpr double openingSeconds = 0.4;
constexpr double replaySeconds = 4.5;
constexpr double shortestReplayFrame = 0.04;
constexpr double longestReplayFrame = 0.12;
constexpr double closingSeconds = 2.5;
constexpr double flipSeconds = 0.7;
constexpr int64_t wholeMarkWeight = 12;

int64_t weight(const Mark& mark) {
    if (const Stroke* stroke = mark.ink()) {
        return std::max<int64_t>(1, static_cast<int64_t>(stroke->points.size()));
    }
    return mark.restyle() ? 0 : wholeMarkWeight;
}

// GIF delays count hundredths of a second. Each frame ends at the rounded end time of all frames so
// far, so rounding never adds up: 72 frames of 0.0625 s take 6 or 7 hundredths and 4.5 s together.
class Pacing {
  public:
    int hundredths(double seconds) {
        elapsed_ += seconds;
        const int64_t end = std::llround(elapsed_ * 100);
        const int64_t delay = end - shown_;
        shown_ = end;
        return static_cast<int>(delay);
    }

  private:
    double elapsed_ = 0;
    int64_t shown_ = 0;
};

// One frame context reused for every frame of an export.
struct FrameWriter {
    GifWriter gif;
    PixelSurface frame;
    const PixelSurface* logo;
    const Progress& progress;
    Pacing pacing;

    bool add(double seconds, std::optional<float> done) {
        {
            DrawingContext context(frame);
            paintBadge(context, logo, frame.width(), frame.height());
        }
        if (!gif.add(frame, pacing.hundredths(seconds))) {
            return false;
        }
        if (done && progress) {
            progress(*done);
        }
        return true;
    }
};

std::optional<FrameWriter> frameWriter(const std::filesystem::path& to, ImageSize size, int frameCount,
                                       const PixelSurface* logo, const Progress& progress) {
    std::optional<PixelSurface> frame = PixelSurface::make(size.width, size.height);
    if (!frame) {
        return std::nullopt;
    }
    std::optional<GifWriter> gif = GifWriter::open(to, size.width, size.height, frameCount);
    if (!gif) {
        return std::nullopt;
    }
    return FrameWriter{std::move(*gif), std::move(*frame), logo, progress, {}};
}

void copyPixels(const PixelSurface& from, PixelSurface& to) {
    const std::span<const uint8_t> source = from.bytes();
    std::memcpy(to.bytes().data(), source.data(), source.size());
    to.markDirty();
}

// The stroke with its first `count` points only, if the stroke's own rules allow it.
std::optional<Stroke> strokeStart(const Stroke& stroke, size_t count) {
    return Stroke::make(stroke.strokeID, stroke.authorUserID, stroke.authorDeviceID, stroke.tool,
                        stroke.colorARGB, stroke.width,
                        {stroke.points.begin(), stroke.points.begin() + static_cast<ptrdiff_t>(count)},
                        stroke.brushVersion, stroke.glitterColors, stroke.brushRecipe);
}

} // namespace

ImageSize size(CanvasAspectRatio aspect) {
    return RevisionImages::fitted(aspect, longEdge);
}

void paintBadge(DrawingContext& context, const PixelSurface* logo, double width, double height) {
    const double shorter = std::min(width, height);
    const double markHeight = shorter * 0.055;
    const double padX = markHeight * 0.5;
    const double padY = markHeight * 0.3;
    const double markWidth = markHeight * wordmarkAspect;
    const double margin = shorter * 0.03;
    const double badgeWidth = markWidth + 2 * padX;
    const double badgeHeight = markHeight + 2 * padY;
    const Rect badge{width - margin - badgeWidth, height - margin - badgeHeight, badgeWidth, badgeHeight};
    context.save();
    context.setFillColour({0, 0, 0, 0.6});
    context.addRoundedRect(badge, badgeHeight / 2);
    context.fillPath(FillRule::winding);
    if (logo != nullptr) {
        context.setInterpolation(Interpolation::high);
        context.drawImage(*logo, {badge.x + padX, badge.y + padY, markWidth, markHeight});
    }
    context.restore();
}

bool replay(CanvasAspectRatio aspect, const PixelSurface* background, std::optional<uint32_t> paperARGB,
            std::span<const Mark> marks, const Pictures& pictures, const PixelSurface* logo,
            const std::filesystem::path& to, const Progress& progress) {
    const std::vector<Mark> resolved = resolvedStyles({marks.begin(), marks.end()});
    const std::span<const Mark> all(resolved);
    std::vector<int64_t> reached{0}; // reached[k]: the weight of the marks before mark k
    for (const Mark& mark : all) {
        reached.push_back(reached.back() + weight(mark));
    }
    const int64_t total = reached.back();
    const int64_t frames = std::clamp<int64_t>(total, 1, maxReplayFrames);

    const ImageSize pixels = size(aspect);
    const double width = pixels.width;
    const double height = pixels.height;
    std::optional<PixelSurface> page = PixelSurface::make(pixels.width, pixels.height);
    std::optional<FrameWriter> writer =
        page ? frameWriter(to, pixels, static_cast<int>(frames) + 1, logo, progress) : std::nullopt;
    if (!writer) {
        return false;
    }
    DrawingContext drawing(*page);
    drawing.setFillColour(RGBA::fromARGB(paperARGB.value_or(0xFFFFFFFFu)));
    drawing.fillRect({0, 0, width, height});
    if (background != nullptr) {
        drawing.save();
        drawing.setInterpolation(Interpolation::high);
        drawing.drawImage(*background, {0, 0, width, height});
        drawing.restore();
    }
    copyPixels(*page, writer->frame);
    if (!writer->add(openingSeconds, std::nullopt)) {
        return false;
    }

    const double replayFrame =
        std::clamp(replaySeconds / static_cast<double>(frames), shortestReplayFrame, longestReplayFrame);
    size_t painted = 0;
    for (int64_t f = 1; f <= frames; ++f) {
        const int64_t target = f * total / frames;
        for (; painted < all.size() && reached[painted + 1] <= target; ++painted) {
            RevisionImages::paintMark(drawing, all[painted], all.first(painted), pictures, width, height);
        }
        std::optional<Stroke> partial;
        if (painted < all.size() && all[painted].ink() && reached[painted] < target) {
            const Stroke& stroke = *all[painted].ink();
            const size_t count = std::min(std::max<size_t>(1, static_cast<size_t>(target - reached[painted])),
                                          stroke.points.size());
            partial = strokeStart(stroke, count);
        }
        copyPixels(*page, writer->frame);
        if (partial) {
            DrawingContext frame(writer->frame);
            StrokeRenderer::paint(frame, *partial, width, height);
        }
        const double seconds = f == frames ? closingSeconds : replayFrame;
        if (!writer->add(seconds, static_cast<float>(f) / static_cast<float>(frames))) {
            return false;
        }
    }
    return writer->gif.finish();
}

bool flipBook(std::span<const PixelSurface> images, const PixelSurface* logo, const std::filesystem::path& to,
              const Progress& progress) {
    if (images.empty()) {
        return false;
    }
    const PixelSurface& last = images.back();
    const double scale = static_cast<double>(longEdge) / std::max(last.width(), last.height());
    const ImageSize pixels{std::max(1, static_cast<int>(scale * last.width())),
                           std::max(1, static_cast<int>(scale * last.height()))};
    std::optional<FrameWriter> writer =
        frameWriter(to, pixels, static_cast<int>(images.size()), logo, progress);
    if (!writer) {
        return false;
    }
    const Rect whole{0, 0, static_cast<double>(pixels.width), static_cast<double>(pixels.height)};
    for (size_t i = 0; i < images.size(); ++i) {
        {
            DrawingContext context(writer->frame);
            context.setFillColour({1, 1, 1, 1});
            context.fillRect(whole);
            context.setInterpolation(Interpolation::high);
            context.drawImage(images[i], whole);
        }
        const double seconds = i + 1 == images.size() ? closingSeconds : flipSeconds;
        if (!writer->add(seconds, static_cast<float>(i + 1) / static_cast<float>(images.size()))) {
            return false;
        }
    }
    return writer->gif.finish();
}

} // namespace orvi::NoteGif
