#include "OrviCore/Render/ImagePlacementOutline.h"

#include "OrviCore/Render/DrawingContext.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>

namespace orvi::ImagePlacement {

namespace {

constexpr double outside = 1e20;

// The squared distance transform of one line of `n` cells `stride` apart, in place: the lower
// envelope of the parabolas rooted at each cell (Felzenszwalb and Huttenlocher).
void transformLine(double* line, int n, int stride, std::vector<double>& values, std::vector<int>& roots,
                   std::vector<double>& bounds) {
    for (int q = 0; q < n; ++q) {
        values[q] = line[static_cast<size_t>(q) * stride];
    }
    const auto meet = [&](int q, int p) {
        return ((values[q] + double(q) * q) - (values[p] + double(p) * p)) / (2.0 * (q - p));
    };
    int k = 0;
    roots[0] = 0;
    bounds[0] = -std::numeric_limits<double>::infinity();
    bounds[1] = std::numeric_limits<double>::infinity();
    for (int q = 1; q < n; ++q) {
        double s = meet(q, roots[k]);
        while (s <= bounds[k]) {
            --k;
            s = meet(q, roots[k]);
        }
        ++k;
        roots[k] = q;
        bounds[k] = s;
        bounds[k + 1] = std::numeric_limits<double>::infinity();
    }
    k = 0;
    for (int q = 0; q < n; ++q) {
        while (bounds[k + 1] < q) {
            ++k;
        }
        const double offset = q - roots[k];
        line[static_cast<size_t>(q) * stride] = offset * offset + values[roots[k]];
    }
}

// A picture's identity for the shape cache: a serial number attached to its pixels the first time
// they are seen. Unlike the address, it is never reused by a later picture.
uint64_t serialOf(const PixelSurface& picture) {
    static cairo_user_data_key_t key;
    static std::mutex lock;
    static uint64_t next = 0;
    const std::lock_guard guard(lock);
    if (const auto* serial =
            static_cast<const uint64_t*>(cairo_surface_get_user_data(picture.cairo(), &key))) {
        return *serial;
    }
    auto* serial = new uint64_t(++next);
    if (cairo_surface_set_user_data(picture.cairo(), &key, serial, [](void* data) {
            delete static_cast<uint64_t*>(data);
        }) != CAIRO_STATUS_SUCCESS) {
        delete serial;
        return 0; // unmarkable: never found again, built each time
    }
    return *serial;
}

struct ShapeKey {
    uint64_t serial;
    int width;
    int height;
    friend bool operator==(const ShapeKey&, const ShapeKey&) = default;
};

struct AlphaPlane {
    int width;
    int height;
    std::vector<uint8_t> alpha; // rows top-down
};

// The picture's alpha at no more than reducedSide on its longer side.
std::optional<AlphaPlane> reducedAlpha(const PixelSurface& picture) {
    const double f =
        std::min(double(OutlineShape::reducedSide) / std::max(picture.width(), picture.height()), 1.0);
    const int width = std::max(1, static_cast<int>(std::round(f * picture.width())));
    const int height = std::max(1, static_cast<int>(std::round(f * picture.height())));
    std::optional<PixelSurface> reduced = PixelSurface::make(width, height, PixelFormat::a8);
    if (!reduced) {
        return std::nullopt;
    }
    {
        DrawingContext context(*reduced);
        context.setInterpolation(Interpolation::medium);
        context.drawImage(picture, {0, 0, double(width), double(height)});
    }
    const std::span<const uint8_t> rows = reduced->bytes();
    AlphaPlane plane{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height)};
    for (int y = 0; y < height; ++y) {
        std::copy_n(rows.data() + static_cast<size_t>(y) * reduced->stride(), width,
                    plane.alpha.begin() + static_cast<ptrdiff_t>(y) * width);
    }
    return plane;
}

} // namespace

OutlineShape::OutlineShape(int width, int height, const std::vector<uint8_t>& alpha)
    : width_(width), height_(height), pad_(static_cast<int>(std::ceil(std::max(width, height) * 0.25)) + 2) {
    const int columns = width + 2 * pad_;
    const int rows = height + 2 * pad_;
    std::vector<double> field(static_cast<size_t>(columns) * rows, outside);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (alpha[static_cast<size_t>(y) * width + x] >= 128) {
                field[static_cast<size_t>(y + pad_) * columns + x + pad_] = 0;
            }
        }
    }
    const int longest = std::max(columns, rows);
    std::vector<double> values(longest);
    std::vector<int> roots(longest);
    std::vector<double> bounds(longest + 1);
    for (int x = 0; x < columns; ++x) {
        transformLine(field.data() + x, rows, columns, values, roots, bounds);
    }
    for (int y = 0; y < rows; ++y) {
        transformLine(field.data() + static_cast<size_t>(y) * columns, columns, 1, values, roots, bounds);
    }
    distance_.resize(field.size());
    std::ranges::transform(field, distance_.begin(), [](double squared) {
        return static_cast<uint16_t>(std::min(std::floor(std::sqrt(squared) * 16), 65535.0));
    });
}

std::shared_ptr<const OutlineShape> OutlineShape::of(const PixelSurface& picture) {
    static RecentCache<ShapeKey, OutlineShape> shapes(shapeLimit);
    const ShapeKey key{serialOf(picture), picture.width(), picture.height()};
    if (key.serial != 0) {
        if (std::shared_ptr<const OutlineShape> shape = shapes.find(key)) {
            return shape;
        }
    }
    const std::optional<AlphaPlane> plane = reducedAlpha(picture);
    if (!plane) {
        return nullptr;
    }
    auto shape = std::make_shared<const OutlineShape>(plane->width, plane->height, plane->alpha);
    return key.serial != 0 ? shapes.store(key, std::move(shape)) : shape;
}

std::shared_ptr<const PixelSurface> OutlineShape::borderMask(double distance) const {
    if (!std::isfinite(distance)) {
        return nullptr;
    }
    const int eighths = static_cast<int>(std::round(std::clamp(distance * 8, 8.0, (pad_ - 1) * 8.0)));
    if (std::shared_ptr<const PixelSurface> mask = masks_.find(eighths)) {
        return mask;
    }
    const float reach = eighths / 8.0f;
    const int margin = static_cast<int>(std::ceil(reach));
    std::optional<PixelSurface> mask =
        PixelSurface::make(width_ + 2 * margin, height_ + 2 * margin, PixelFormat::a8);
    if (!mask) {
        return nullptr;
    }
    const int columns = width_ + 2 * pad_;
    const std::span<uint8_t> rows = mask->bytes();
    for (int i = 0; i < mask->height(); ++i) {
        const uint16_t* cells =
            distance_.data() + static_cast<size_t>(pad_ - margin + i) * columns + pad_ - margin;
        uint8_t* row = rows.data() + static_cast<size_t>(i) * mask->stride();
        for (int j = 0; j < mask->width(); ++j) {
            const float t = reach + 1 - cells[j] / 16.0f;
            row[j] = t <= 0 ? 0 : static_cast<uint8_t>(std::round(std::min(t, 1.0f) * 255));
        }
    }
    mask->markDirty();
    return masks_.store(eighths, std::make_shared<const PixelSurface>(std::move(*mask)));
}

} // namespace orvi::ImagePlacement
