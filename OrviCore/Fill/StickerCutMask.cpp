#include "OrviCore/Fill/StickerCutMask.h"

#include "OrviCore/Render/DrawingContext.h"

#include <algorithm>
#include <cmath>

namespace orvi {

namespace {

// The premultiplied RGBA bytes of the width-wide rectangle at (left, top) as a surface, each scaled by
// its mask byte (none keeps every pixel whole), in one pass over the rows.
std::optional<PixelSurface> surfaceOf(std::span<const uint8_t> rgba, const uint8_t* mask, int64_t stride,
                                      int64_t left, int64_t top, int64_t width, int64_t height) {
    std::optional<PixelSurface> surface =
        PixelSurface::make(static_cast<int>(width), static_cast<int>(height));
    if (!surface) {
        return std::nullopt;
    }
    const std::span<uint8_t> rows = surface->bytes();
    const auto rowBytes = static_cast<size_t>(surface->stride());
    for (int64_t y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(rows.data() + static_cast<size_t>(y) * rowBytes);
        const auto first = static_cast<size_t>(left + (top + y) * stride);
        const uint8_t* from = rgba.data() + 4 * first;
        const uint8_t* kept = mask ? mask + first : nullptr;
        for (int64_t x = 0; x < width; ++x, from += 4) {
            const uint32_t m = kept ? kept[x] : 255;
            // channel × m / 255 rounded down, without a division or a branch, so that the loop vectorises.
            const auto scaled = [m](uint32_t channel) {
                const uint32_t product = channel * m;
                return (product + 1 + (product >> 8)) >> 8;
            };
            row[x] = scaled(from[3]) << 24 | scaled(from[0]) << 16 | scaled(from[1]) << 8 | scaled(from[2]);
        }
    }
    surface->markDirty();
    return surface;
}

bool finite(StickerCutMask::Point point) {
    return std::isfinite(point.x) && std::isfinite(point.y);
}

// The part [first, last] of t in 0...1 for which from + (to − from) × t lies within [low, high].
bool clipAxis(double from, double to, double low, double high, double& first, double& last) {
    const double delta = to - from;
    if (delta == 0) {
        return from >= low && from <= high;
    }
    double enter = (low - from) / delta;
    double leave = (high - from) / delta;
    if (enter > leave) {
        std::swap(enter, leave);
    }
    first = std::max(first, enter);
    last = std::min(last, leave);
    return first <= last;
}

} // namespace

StickerCutMask::StickerCutMask(int64_t width, int64_t height, std::vector<uint8_t> pixels)
    : width_(width), height_(height), pixels_(std::move(pixels)),
      mask_(static_cast<size_t>(width * height), 255) {}

std::optional<StickerCutMask> StickerCutMask::make(const PixelSurface& image) {
    const int64_t width = image.width();
    const int64_t height = image.height();
    if (width < 1 || height < 1 || width > maxSide || height > maxSide) {
        return std::nullopt;
    }
    std::optional<PixelSurface> bitmap =
        PixelSurface::make(static_cast<int>(width), static_cast<int>(height));
    if (!bitmap) {
        return std::nullopt;
    }
    {
        DrawingContext context(*bitmap);
        context.drawImage(image, {0, 0, static_cast<double>(width), static_cast<double>(height)});
    }
    std::vector<uint8_t> pixels;
    pixels.reserve(static_cast<size_t>(width * height * 4));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint32_t argb = bitmap->pixel(x, y);
            pixels.insert(pixels.end(), {static_cast<uint8_t>(argb >> 16), static_cast<uint8_t>(argb >> 8),
                                         static_cast<uint8_t>(argb), static_cast<uint8_t>(argb >> 24)});
        }
    }
    return StickerCutMask(width, height, std::move(pixels));
}

std::optional<PixelSurface> StickerCutMask::original() const {
    return surfaceOf(pixels_, nullptr, width_, 0, 0, width_, height_);
}

std::optional<PixelSurface> StickerCutMask::image(bool trim) const {
    if (!trim) {
        return surfaceOf(pixels_, mask_.data(), width_, 0, 0, width_, height_);
    }
    // A pixel shows when its alpha survives the mask: both must be above zero.
    int64_t left = width_;
    int64_t top = height_;
    int64_t right = -1;
    int64_t bottom = -1;
    for (int64_t y = 0; y < height_; ++y) {
        for (int64_t x = 0; x < width_; ++x) {
            const auto i = static_cast<size_t>(x + y * width_);
            if (pixels_[4 * i + 3] * unsigned{mask_[i]} >= 255) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    if (right < 0) {
        return std::nullopt;
    }
    return surfaceOf(pixels_, mask_.data(), width_, left, top, right - left + 1, bottom - top + 1);
}

void StickerCutMask::checkpoint() {
    if (history_.size() >= historyLimit) {
        history_.erase(history_.begin());
    }
    history_.push_back(mask_);
    undone_.clear();
}

void StickerCutMask::undo() {
    step(history_, undone_);
}

void StickerCutMask::redo() {
    step(undone_, history_);
}

void StickerCutMask::step(std::vector<std::vector<uint8_t>>& from, std::vector<std::vector<uint8_t>>& to) {
    if (from.empty()) {
        return;
    }
    to.push_back(std::move(mask_));
    mask_ = std::move(from.back());
    from.pop_back();
}

void StickerCutMask::withdraw() {
    if (history_.empty()) {
        return;
    }
    mask_ = std::move(history_.back());
    history_.pop_back();
}

void StickerCutMask::reset() {
    checkpoint();
    std::ranges::fill(mask_, 255);
}

void StickerCutMask::automatic(std::span<const float> subject) {
    if (subject.size() != mask_.size() ||
        !std::ranges::all_of(subject, [](float v) { return std::isfinite(v); })) {
        return;
    }
    checkpoint();
    for (size_t i = 0; i < subject.size(); ++i) {
        const float v = subject[i];
        mask_[i] = v < 0 ? 0 : static_cast<uint8_t>(std::lround(std::min(v, 1.0f) * 255.0f));
    }
}

void StickerCutMask::cut(std::span<const Point> outline) {
    if (outline.size() < 3 || !std::ranges::all_of(outline, finite)) {
        return;
    }
    std::vector<uint8_t> kept(mask_.size(), 0);
    std::vector<double> crossings;
    for (int64_t y = 0; y < height_; ++y) {
        const double v = static_cast<double>(y) + 0.5;
        crossings.clear();
        for (size_t k = 0; k < outline.size(); ++k) {
            const Point a = outline[k == 0 ? outline.size() - 1 : k - 1];
            const Point b = outline[k];
            if ((v >= a.y && v < b.y) || (v < a.y && v >= b.y)) {
                crossings.push_back(a.x + (v - a.y) * (b.x - a.x) / (b.y - a.y));
            }
        }
        std::ranges::sort(crossings);
        for (size_t i = 0; i + 1 < crossings.size(); i += 2) {
            const double first = std::max(std::ceil(crossings[i] - 0.5), 0.0);
            const double last = std::min(std::floor(crossings[i + 1] - 0.5), static_cast<double>(width_ - 1));
            if (first <= last) {
                const auto row = kept.begin() + y * width_;
                std::fill(row + static_cast<int64_t>(first), row + static_cast<int64_t>(last) + 1, 255);
            }
        }
    }
    mask_ = std::move(kept);
}

void StickerCutMask::paint(Point from, Point to, double radius, bool restore) {
    // A negative radius covers no pixel.
    if (!finite(from) || !finite(to) || !std::isfinite(radius) || radius < 0) {
        return;
    }
    const double n =
        std::max(1.0, std::ceil(std::hypot(to.x - from.x, to.y - from.y) / std::max(radius / 3, 1.0)));
    if (n > maxStamps) {
        return;
    }
    // Only the stamps near the photo can change it; the others are skipped without being visited.
    double first = 0;
    double last = 1;
    const double reach = std::abs(radius) + 1;
    if (!clipAxis(from.x, to.x, -reach, static_cast<double>(width_) + reach, first, last) ||
        !clipAxis(from.y, to.y, -reach, static_cast<double>(height_) + reach, first, last)) {
        return;
    }
    const uint8_t value = restore ? 255 : 0;
    const double radiusSquared = radius * radius;
    const auto low = [](double edge) { return std::max(std::floor(edge), 0.0); };
    const auto high = [](double edge, int64_t side) {
        return std::min(std::ceil(edge), static_cast<double>(side - 1));
    };
    const auto stop = static_cast<int64_t>(std::floor(last * n));
    for (auto i = static_cast<int64_t>(std::ceil(first * n)); i <= stop; ++i) {
        const double cx = from.x + (to.x - from.x) * static_cast<double>(i) / n;
        const double cy = from.y + (to.y - from.y) * static_cast<double>(i) / n;
        for (double y = low(cy - radius); y <= high(cy + radius, height_); ++y) {
            const double dy = y + 0.5 - cy;
            for (double x = low(cx - radius); x <= high(cx + radius, width_); ++x) {
                const double dx = x + 0.5 - cx;
                if (dx * dx + dy * dy <= radiusSquared) {
                    mask_[static_cast<size_t>(x) + static_cast<size_t>(y) * static_cast<size_t>(width_)] =
                        value;
                }
            }
        }
    }
}

void StickerCutMask::rotateClockwise() {
    // (x, y) of the W × H photo goes to (H − 1 − y, x) of the H × W one.
    const auto turned = [this](const std::vector<uint8_t>& old, size_t bytesPerPixel) {
        std::vector<uint8_t> next(old.size());
        const auto w = static_cast<size_t>(width_);
        const auto h = static_cast<size_t>(height_);
        for (size_t y = 0; y < h; ++y) {
            for (size_t x = 0; x < w; ++x) {
                const size_t to = (h - 1 - y) + x * h;
                std::copy_n(old.begin() + static_cast<std::ptrdiff_t>((x + y * w) * bytesPerPixel),
                            bytesPerPixel, next.begin() + static_cast<std::ptrdiff_t>(to * bytesPerPixel));
            }
        }
        return next;
    };
    pixels_ = turned(pixels_, 4);
    mask_ = turned(mask_, 1);
    for (std::vector<uint8_t>& saved : history_) {
        saved = turned(saved, 1);
    }
    for (std::vector<uint8_t>& saved : undone_) {
        saved = turned(saved, 1);
    }
    std::swap(width_, height_);
}

} // namespace orvi
