#include "OrviCore/Fill/FloodFill.h"
#include "OrviCore/Fill/PixelGrid.h"

#include <algorithm>
#include <array>
#include <limits>

namespace orvi::FloodFill {
namespace {

// The grid of a raster whose pixels fit 32-bit indices, or none.
std::optional<Grid> gridOf(int64_t width, int64_t height) {
    const auto count = pixelCount(width, height);
    if (!count || *count > std::numeric_limits<int32_t>::max()) {
        return std::nullopt;
    }
    return Grid{static_cast<int32_t>(width), static_cast<int32_t>(height), static_cast<int32_t>(*count)};
}

std::array<float, 4> channels(uint32_t colour) {
    return {static_cast<float>(colour >> 24), static_cast<float>((colour >> 16) & 0xFF),
            static_cast<float>((colour >> 8) & 0xFF), static_cast<float>(colour & 0xFF)};
}

bool fits(const std::optional<Mask>& mask, int32_t count) {
    return !mask || static_cast<int64_t>(mask->size()) == count;
}

// For a seed on an anti-aliased fringe, the colour of the nearest pixel of its room that is not
// fringe (the smallest index within the nearest layer); the seed's own when there is none.
uint32_t referenceColour(std::span<const uint32_t> pixels, const Grid& grid, int32_t seed, const Mask& fringe,
                         const std::vector<int32_t>* rooms) {
    const int32_t room = rooms ? (*rooms)[seed] : 0;
    Mask seen(static_cast<size_t>(grid.count), 0);
    std::vector<int32_t> layer{seed};
    std::vector<int32_t> next;
    seen[seed] = 1;
    while (!layer.empty()) {
        int32_t best = -1;
        for (const int32_t i : layer) {
            if (!fringe[i] && (best < 0 || i < best)) {
                best = i;
            }
        }
        if (best >= 0) {
            return pixels[best];
        }
        next.clear();
        for (const int32_t i : layer) {
            grid.forNeighbours(i, [&](int32_t n) {
                if (!seen[n] && (!rooms || (*rooms)[n] == room)) {
                    seen[n] = 1;
                    next.push_back(n);
                }
            });
        }
        layer.swap(next);
    }
    return pixels[seed];
}

} // namespace

bool matches(uint32_t colour, uint32_t reference, int64_t tolerance) {
    if (colour == reference) {
        return true;
    }
    for (int shift = 0; shift < 32; shift += 8) {
        const int64_t a = (colour >> shift) & 0xFF;
        const int64_t b = (reference >> shift) & 0xFF;
        if (a - b > tolerance || b - a > tolerance) {
            return false;
        }
    }
    return true;
}

bool isFringe(uint32_t pixel, uint32_t background, uint32_t ink, int64_t tolerance) {
    const auto p = channels(pixel);
    const auto b = channels(background);
    const auto c = channels(ink);
    const float t = static_cast<float>(tolerance);
    std::array<float, 4> d{};
    float v = 0;
    float along = 0;
    for (size_t k = 0; k < 4; ++k) {
        d[k] = c[k] - b[k];
        v += d[k] * d[k];
        along += (p[k] - b[k]) * d[k];
    }
    if (!(v > (2 * t) * (2 * t))) {
        return false;
    }
    const float share = along / v;
    if (share < 0.04f || share >= 1) {
        return false;
    }
    float distance = 0;
    for (size_t k = 0; k < 4; ++k) {
        const float off = p[k] - (b[k] + d[k] * share);
        distance += off * off;
    }
    return distance <= (1.5f * t) * (1.5f * t);
}

std::optional<Mask> visibleRegion(std::span<const uint32_t> pixels, int64_t width, int64_t height,
                                  int64_t startX, int64_t startY, uint32_t newColor, int64_t tolerance,
                                  int64_t fringeLayers, const Cancelled& cancelled) {
    const auto grid = gridOf(width, height);
    if (!grid || static_cast<int64_t>(pixels.size()) != grid->count || startX < 0 || startX >= width ||
        startY < 0 || startY >= height || cancelled()) {
        return std::nullopt;
    }
    const int32_t seed = static_cast<int32_t>(startX + width * startY);
    const uint32_t seedColour = pixels[seed];
    if (matches(seedColour, newColor, tolerance)) {
        return std::nullopt;
    }
    Mask mask(static_cast<size_t>(grid->count), 0);
    PixelQueue queue;
    queue.items.reserve(1024);
    mask[seed] = 1;
    queue.push(seed);
    while (!queue.empty()) {
        grid->forNeighbours(queue.pop(), [&](int32_t n) {
            if (!mask[n] && matches(pixels[n], seedColour, tolerance)) {
                mask[n] = 1;
                queue.push(n);
            }
        });
    }
    if (cancelled()) {
        return std::nullopt;
    }
    const int32_t w = grid->width;
    std::vector<int32_t> layer;
    for (int64_t ring = 0; ring < fringeLayers; ++ring) {
        layer.clear();
        for (int32_t y = 0; y < grid->height; ++y) {
            for (int32_t x = 0; x < w; ++x) {
                const int32_t i = x + w * y;
                if (mask[i]) {
                    continue;
                }
                const auto blendsToward = [&](int32_t oppositeX, int32_t oppositeY) {
                    return isFringe(pixels[i], seedColour, pixels[oppositeX + w * oppositeY], tolerance);
                };
                const bool joins =
                    (x > 0 && mask[i - 1] && blendsToward(std::min(x + 1, w - 1), y)) ||
                    (x + 1 < w && mask[i + 1] && blendsToward(std::max(x - 1, 0), y)) ||
                    (y > 0 && mask[i - w] && blendsToward(x, std::min(y + 1, grid->height - 1))) ||
                    (y + 1 < grid->height && mask[i + w] && blendsToward(x, std::max(y - 1, 0)));
                if (joins) {
                    layer.push_back(i);
                }
            }
        }
        if (layer.empty()) {
            break;
        }
        for (const int32_t i : layer) {
            mask[i] = 1;
        }
        if (cancelled()) {
            return std::nullopt;
        }
    }
    return mask;
}

std::optional<Mask> region(std::span<const uint32_t> pixels, const std::optional<Mask>& ink, int64_t width,
                           int64_t height, int64_t startX, int64_t startY, uint32_t newColor,
                           int64_t tolerance, int64_t gapTolerancePx, int64_t /*growBackPx*/,
                           const std::optional<Mask>& fringe, const Cancelled& cancelled) {
    const auto grid = gridOf(width, height);
    if (!grid || static_cast<int64_t>(pixels.size()) != grid->count || startX < 0 || startX >= width ||
        startY < 0 || startY >= height || !fits(ink, grid->count) || !fits(fringe, grid->count) ||
        cancelled()) {
        return std::nullopt;
    }
    const auto count = static_cast<size_t>(grid->count);
    const int32_t w = grid->width;
    const int32_t seed = static_cast<int32_t>(startX + width * startY);
    // A missing mask holds no pixels.
    const uint8_t* inkMask = ink ? ink->data() : nullptr;
    const uint8_t* fringeMask = fringe ? fringe->data() : nullptr;
    if (inkMask && inkMask[seed]) {
        return std::nullopt;
    }

    std::optional<std::vector<int32_t>> roomLabels;
    if (ink && anySet(*ink)) {
        roomLabels = rooms(*ink, width, height, gapTolerancePx, cancelled);
        if (!roomLabels) {
            return std::nullopt;
        }
    }
    const std::vector<int32_t>* labels = roomLabels ? &*roomLabels : nullptr;
    const uint32_t reference =
        fringeMask && fringeMask[seed] ? referenceColour(pixels, *grid, seed, *fringe, labels) : pixels[seed];
    if (matches(reference, newColor, tolerance)) {
        return std::nullopt;
    }
    const int32_t room = labels ? (*labels)[seed] : 0;

    Mask result(count, 0);
    const auto open = [&](int32_t i) {
        return !result[i] && (!labels || (*labels)[i] == room) &&
               ((fringeMask && fringeMask[i]) || matches(pixels[i], reference, tolerance));
    };
    struct Span {
        int32_t row;
        int32_t left;
        int32_t right;
    };
    std::vector<Span> spans;
    spans.reserve(static_cast<size_t>(grid->height));
    // Extends the open run through (x, row) to both sides, marks it and queues it.
    const auto takeRun = [&](int32_t row, int32_t x) {
        const int32_t base = row * w;
        int32_t left = x;
        int32_t right = x;
        while (left > 0 && open(base + left - 1)) {
            --left;
        }
        while (right + 1 < w && open(base + right + 1)) {
            ++right;
        }
        std::fill(result.begin() + base + left, result.begin() + base + right + 1, 1);
        spans.push_back({row, left, right});
        return right;
    };
    takeRun(static_cast<int32_t>(startY), static_cast<int32_t>(startX));
    for (size_t next = 0; next < spans.size(); ++next) {
        if (cancelled()) {
            return std::nullopt;
        }
        const Span span = spans[next];
        for (const int32_t row : {span.row - 1, span.row + 1}) {
            if (row < 0 || row >= grid->height) {
                continue;
            }
            for (int32_t x = span.left; x <= span.right; ++x) {
                if (open(row * w + x)) {
                    x = takeRun(row, x);
                }
            }
        }
    }
    return result;
}

Mask towardLineCentres(std::span<const uint8_t> region, std::span<const uint8_t> solid, int64_t width,
                       int64_t height, int64_t overlapPx) {
    const auto grid = gridOf(width, height);
    if (!grid || region.size() != solid.size() || static_cast<int64_t>(region.size()) != grid->count) {
        return {};
    }
    // Depth through the solid pixels from the line's edge toward the side `inRegion` names.
    const auto depthFrom = [&](bool inRegion) {
        std::vector<int32_t> depth(region.size(), -1);
        PixelQueue queue;
        for (int32_t i = 0; i < grid->count; ++i) {
            if (!solid[i]) {
                continue;
            }
            bool source = false;
            grid->forNeighbours(
                i, [&](int32_t n) { source = source || (!solid[n] && (region[n] != 0) == inRegion); });
            if (source) {
                depth[i] = 0;
                queue.push(i);
            }
        }
        while (!queue.empty()) {
            const int32_t i = queue.pop();
            grid->forNeighbours(i, [&](int32_t n) {
                if (solid[n] && depth[n] < 0) {
                    depth[n] = depth[i] + 1;
                    queue.push(n);
                }
            });
        }
        return depth;
    };
    const auto fromRegion = depthFrom(true);
    const auto fromOther = depthFrom(false);
    const int64_t side = std::max(width, height);
    const int64_t reach = std::min(2 * std::clamp<int64_t>(overlapPx, 0, side), side);
    Mask result(region.size(), 0);
    for (size_t i = 0; i < result.size(); ++i) {
        result[i] =
            solid[i] && fromRegion[i] >= 0 && (fromOther[i] < 0 || fromRegion[i] <= fromOther[i] + reach);
    }
    return result;
}

std::optional<Mask> boundaryStroke(std::span<const uint8_t> region, std::span<const uint8_t> solid,
                                   int64_t width, int64_t height, const Cancelled& cancelled) {
    const auto grid = gridOf(width, height);
    if (!grid || static_cast<int64_t>(region.size()) != grid->count || solid.size() != region.size() ||
        cancelled()) {
        return std::nullopt;
    }
    CancelPoll poll(cancelled);
    Mask result(region.size(), 0);
    for (int32_t i = 0; i < grid->count; ++i) {
        if (poll.step()) {
            return std::nullopt;
        }
        if (solid[i]) {
            grid->forNeighbours(i, [&](int32_t n) { result[i] = result[i] || region[n]; });
        }
    }
    if (cancelled()) {
        return std::nullopt;
    }
    return result;
}

} // namespace orvi::FloodFill
