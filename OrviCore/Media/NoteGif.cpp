#include "OrviCore/Media/NoteGif.h"

#include "OrviCore/Codecs/GifWriter.h"
#include "OrviCore/Codecs/ImageDecoder.h"
#include "OrviCore/Drawing/ResolvedStyles.h"
#include "OrviCore/Render/StrokeRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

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

void copyPixels(const PixelSurface& from, PixelSurface& to) {
    const std::span<const uint8_t> source = from.bytes();
    std::memcpy(to.bytes().data(), source.data(), source.size());
    to.markDirty();
}

// Where the badge's pill and the wordmark in it lie on a `width` × `height` frame.
struct BadgeLayout {
    Rect pill;
    Rect mark;
};

BadgeLayout badgeLayout(double width, double height) {
    const double shorter = std::min(width, height);
    const double markHeight = shorter * 0.055;
    const double padX = markHeight * 0.5;
    const double padY = markHeight * 0.3;
    const double markWidth = markHeight * wordmarkAspect;
    const double margin = shorter * 0.03;
    const double badgeWidth = markWidth + 2 * padX;
    const double badgeHeight = markHeight + 2 * padY;
    const Rect pill{width - margin - badgeWidth, height - margin - badgeHeight, badgeWidth, badgeHeight};
    return {pill, {pill.x + padX, pill.y + padY, markWidth, markHeight}};
}

// The badge of one frame size, drawn once into the whole pixels it covers and blended into each
// frame from plain memory: the wordmark is scaled once an export, and no Cairo object is shared
// between the workers that badge their frames.
class Badge {
  public:
    static std::optional<Badge> make(const PixelSurface* logo, ImageSize frame) {
        const Rect pill = badgeLayout(frame.width, frame.height).pill;
        const int left = std::max(0, static_cast<int>(std::floor(pill.x)));
        const int top = std::max(0, static_cast<int>(std::floor(pill.y)));
        const int right = std::min(frame.width, static_cast<int>(std::ceil(pill.maxX())));
        const int bottom = std::min(frame.height, static_cast<int>(std::ceil(pill.maxY())));
        std::optional<PixelSurface> drawn = PixelSurface::make(right - left, bottom - top);
        if (!drawn) {
            return std::nullopt;
        }
        {
            DrawingContext context(*drawn);
            context.translate(-left, -top);
            paintBadge(context, logo, frame.width, frame.height);
        }
        Badge badge{left, top, drawn->width(), drawn->height()};
        const std::span<const uint8_t> bytes = std::as_const(*drawn).bytes();
        for (int y = 0; y < badge.height_; ++y) {
            const auto* row =
                reinterpret_cast<const uint32_t*>(bytes.data() + static_cast<size_t>(y) * drawn->stride());
            badge.pixels_.insert(badge.pixels_.end(), row, row + badge.width_);
        }
        return badge;
    }

    // Premultiplied "over" onto the frame, which is opaque.
    void paint(PixelSurface& frame) const {
        const std::span<uint8_t> bytes = frame.bytes();
        const uint32_t* source = pixels_.data();
        for (int y = 0; y < height_; ++y) {
            auto* row =
                reinterpret_cast<uint32_t*>(bytes.data() + static_cast<size_t>(top_ + y) * frame.stride()) +
                left_;
            for (int x = 0; x < width_; ++x, ++source) {
                row[x] = over(*source, row[x]);
            }
        }
        frame.markDirty();
    }

  private:
    Badge(int left, int top, int width, int height)
        : left_(left), top_(top), width_(width), height_(height) {}

    static uint32_t over(uint32_t source, uint32_t destination) {
        const uint32_t kept = 255 - (source >> 24);
        if (kept == 255) {
            return destination;
        }
        uint32_t result = 0;
        for (int shift = 0; shift < 32; shift += 8) {
            const uint32_t d = ((destination >> shift) & 0xFF) * kept + 128;
            result |= std::min<uint32_t>(255, ((source >> shift) & 0xFF) + ((d + (d >> 8)) >> 8)) << shift;
        }
        return result;
    }

    int left_;
    int top_;
    int width_;
    int height_;
    std::vector<uint32_t> pixels_;
};

// The writer of an export, with the badge painted on every frame it is handed.
struct FrameWriter {
    GifWriter gif;
    ImageSize size;
    std::shared_ptr<const Badge> badge;
    Pacing pacing;

    std::optional<PixelSurface> frame() const { return PixelSurface::make(size.width, size.height); }

    // A frame that `make` draws on the worker that encodes it, and badges there.
    bool add(GifWriter::FrameMaker make, double seconds) {
        auto badged = [make = std::move(make), badge = badge]() -> std::optional<PixelSurface> {
            std::optional<PixelSurface> frame = make();
            if (frame) {
                badge->paint(*frame);
            }
            return frame;
        };
        return gif.add(std::move(badged), pacing.hundredths(seconds));
    }
    bool add(PixelSurface frame, double seconds) {
        auto drawn = std::make_shared<PixelSurface>(std::move(frame));
        return add([drawn] { return std::optional<PixelSurface>(std::move(*drawn)); }, seconds);
    }
};

// `done(frames written)` is the fraction to report, if any; reports come in frame order as the
// frames reach the file.
std::optional<FrameWriter> frameWriter(const std::filesystem::path& to, ImageSize size, int frameCount,
                                       int workers, const PixelSurface* logo, const Progress& progress,
                                       std::function<std::optional<float>(int)> done) {
    GifWriter::Written written;
    if (progress) {
        written = [&progress, done = std::move(done)](int frames) {
            if (const std::optional<float> fraction = done(frames)) {
                progress(*fraction);
            }
        };
    }
    std::optional<Badge> badge = Badge::make(logo, size);
    std::optional<GifWriter> gif =
        badge ? GifWriter::open(to, size.width, size.height, frameCount, workers, std::move(written))
              : std::nullopt;
    if (!gif) {
        return std::nullopt;
    }
    return FrameWriter{std::move(*gif), size, std::make_shared<const Badge>(std::move(*badge)), {}};
}

// The stroke with its first `count` points only, if the stroke's own rules allow it.
std::optional<Stroke> strokeStart(const Stroke& stroke, size_t count) {
    return Stroke::make(stroke.strokeID, stroke.authorUserID, stroke.authorDeviceID, stroke.tool,
                        stroke.colorARGB, stroke.width,
                        {stroke.points.begin(), stroke.points.begin() + static_cast<ptrdiff_t>(count)},
                        stroke.brushVersion, stroke.glitterColors, stroke.brushRecipe);
}

std::optional<std::vector<uint8_t>> fileBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    if (in.bad()) {
        return std::nullopt;
    }
    return bytes;
}

// The picture's size as its header gives it, without decoding a pixel.
std::optional<ImageSize> storedSize(const std::filesystem::path& file) {
    const std::optional<std::vector<uint8_t>> bytes = fileBytes(file);
    const std::optional<ImageHeader> header = bytes ? ImageDecoder::header(*bytes) : std::nullopt;
    if (!header || header->width < 1 || header->height < 1) {
        return std::nullopt;
    }
    return ImageSize{static_cast<int>(header->width), static_cast<int>(header->height)};
}

// Decoded no smaller than the frame it is stretched over, so a large picture is shrunk as it decodes.
std::optional<PixelSurface> decodedAtLeast(const std::filesystem::path& file, ImageSize frame) {
    const std::optional<std::vector<uint8_t>> bytes = fileBytes(file);
    if (!bytes) {
        return std::nullopt;
    }
    return ImageDecoder::decode(*bytes, frame.width, frame.height);
}

} // namespace

ImageSize size(CanvasAspectRatio aspect) {
    return RevisionImages::fitted(aspect, longEdge);
}

void paintBadge(DrawingContext& context, const PixelSurface* logo, double width, double height) {
    const BadgeLayout badge = badgeLayout(width, height);
    context.save();
    context.setFillColour({0, 0, 0, 0.6});
    context.addRoundedRect(badge.pill, badge.pill.height / 2);
    context.fillPath(FillRule::winding);
    if (logo != nullptr) {
        context.setInterpolation(Interpolation::high);
        context.drawImage(*logo, badge.mark);
    }
    context.restore();
}

bool replay(CanvasAspectRatio aspect, const PixelSurface* background, std::optional<uint32_t> paperARGB,
            std::span<const Mark> marks, const Pictures& pictures, const PixelSurface* logo,
            const std::filesystem::path& to, const Progress& progress, int workers) {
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
    // The blank page counts for nothing; frame f of the drawing reports f / frames.
    std::optional<FrameWriter> writer =
        page ? frameWriter(to, pixels, static_cast<int>(frames) + 1, workers, logo, progress,
                           [frames](int written) -> std::optional<float> {
                               if (written < 2) {
                                   return std::nullopt;
                               }
                               return static_cast<float>(written - 1) / static_cast<float>(frames);
                           })
             : std::nullopt;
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
    std::optional<PixelSurface> opening = writer->frame();
    if (!opening) {
        return false;
    }
    copyPixels(*page, *opening);
    if (!writer->add(std::move(*opening), openingSeconds)) {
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
        std::optional<PixelSurface> frame = writer->frame();
        if (!frame) {
            return false;
        }
        copyPixels(*page, *frame);
        if (partial) {
            DrawingContext context(*frame);
            StrokeRenderer::paint(context, *partial, width, height);
        }
        if (!writer->add(std::move(*frame), f == frames ? closingSeconds : replayFrame)) {
            return false;
        }
    }
    return writer->gif.finish();
}

bool flipBook(std::span<const std::filesystem::path> files, const PixelSurface* logo,
              const std::filesystem::path& to, const Progress& progress, int workers) {
    std::vector<std::optional<ImageSize>> stored;
    for (const std::filesystem::path& file : files) {
        stored.push_back(storedSize(file));
    }
    // A picture whose header reads but whose pixels do not is found only while it is drawn; the
    // book is then made again without it.
    while (true) {
        const auto last =
            std::find_if(stored.rbegin(), stored.rend(), [](const auto& s) { return s.has_value(); });
        if (last == stored.rend()) {
            return false;
        }
        const double scale = static_cast<double>(longEdge) / std::max((*last)->width, (*last)->height);
        const ImageSize pixels{std::max(1, static_cast<int>(scale * (*last)->width)),
                               std::max(1, static_cast<int>(scale * (*last)->height))};
        const int pages = static_cast<int>(
            std::count_if(stored.begin(), stored.end(), [](const auto& s) { return s.has_value(); }));
        std::optional<FrameWriter> writer = frameWriter(
            to, pixels, pages, workers, logo, progress, [pages](int written) -> std::optional<float> {
                return static_cast<float>(written) / static_cast<float>(pages);
            });
        if (!writer) {
            return false;
        }
        // Each page is decoded and drawn by the worker that encodes it; one that turns out not to
        // decode marks itself.
        auto undecodable = std::make_shared<std::vector<char>>(files.size(), 0);
        int page = 0;
        bool written = true;
        for (size_t i = 0; i < files.size() && written; ++i) {
            if (!stored[i]) {
                continue;
            }
            auto draw = [file = files[i], pixels, undecodable, i]() -> std::optional<PixelSurface> {
                std::optional<PixelSurface> picture = decodedAtLeast(file, pixels);
                std::optional<PixelSurface> frame = PixelSurface::make(pixels.width, pixels.height);
                if (!picture) {
                    (*undecodable)[i] = 1;
                }
                if (!picture || !frame) {
                    return std::nullopt;
                }
                DrawingContext context(*frame);
                const Rect whole{0, 0, static_cast<double>(pixels.width), static_cast<double>(pixels.height)};
                context.setFillColour({1, 1, 1, 1});
                context.fillRect(whole);
                context.setInterpolation(Interpolation::high);
                context.drawImage(*picture, whole);
                return frame;
            };
            ++page;
            written = writer->add(std::move(draw), page == pages ? closingSeconds : flipSeconds);
        }
        written = written && writer->gif.finish();
        // The writer is done with its workers here, so the marks can be read.
        writer.reset();
        if (written) {
            return true;
        }
        if (std::ranges::find(*undecodable, 1) == undecodable->end()) {
            return false;
        }
        for (size_t i = 0; i < files.size(); ++i) {
            if ((*undecodable)[i] != 0) {
                stored[i].reset();
            }
        }
    }
}

} // namespace orvi::NoteGif
