#include "OrviCore/Fill/FloodFill.h"
#include "OrviCore/Fill/PixelGrid.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <utility>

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

// `matches` with the bounds worked out once for a whole flood. The four channels sit in 16-bit lanes
// of one word, where adding a bias sets a lane's top bit exactly when its channel passes a bound, so
// two additions test all four channels at once.
class ColourMatch {
  public:
    ColourMatch(uint32_t reference, int64_t tolerance) : reference_(reference) {
        const int64_t t = std::clamp<int64_t>(tolerance, -1, 256);
        for (int lane = 0; lane < 4; ++lane) {
            const int64_t value = (reference >> (8 * lane)) & 0xFF;
            const auto low = static_cast<uint64_t>(std::clamp<int64_t>(value - t, 0, 256));
            const auto high = static_cast<uint64_t>(std::clamp<int64_t>(value + t, -1, 255) + 1);
            aboveHigh_ |= (0x8000 - high) << (16 * lane);
            atLeastLow_ |= (0x8000 - low) << (16 * lane);
        }
    }

    bool operator()(uint32_t colour) const {
        if (colour == reference_) {
            return true;
        }
        const uint64_t lanes = spread(colour);
        return (((lanes + aboveHigh_) | ~(lanes + atLeastLow_)) & topBits) == 0;
    }

  private:
    static constexpr uint64_t topBits = 0x8000800080008000;

    // The four bytes of `colour`, one in each 16-bit lane.
    static uint64_t spread(uint32_t colour) {
        uint64_t lanes = colour;
        lanes = (lanes | (lanes << 16)) & 0x0000FFFF0000FFFF;
        return (lanes | (lanes << 8)) & 0x00FF00FF00FF00FF;
    }

    uint32_t reference_;
    uint64_t aboveHigh_ = 0;  // a lane's top bit is set once its channel is above the high bound
    uint64_t atLeastLow_ = 0; // ... and stays clear while it is below the low bound
};

// A run of flooded pixels in one row, and the run it was found from: that stretch of the row it came
// from is flooded already and needs no second look.
struct Run {
    int32_t row;
    int32_t left;
    int32_t right;
    int32_t fromRow;
    int32_t fromLeft;
    int32_t fromRight;
};

// A scanline flood from (x, y) through the 4-connected pixels where `open` holds, setting them in
// `mask`. Each maximal run of a row is taken once, and `stop()` is asked once for each: true ends the
// flood and gives false. `beside(i)` hears of every pixel next to the flood that is not open (some
// more than once).
template <class Open, class Beside, class Stop>
bool spanFlood(const Grid& grid, int32_t x, int32_t y, uint8_t* mask, Open&& open, Beside&& beside,
               Stop&& stop) {
    const int32_t w = grid.width;
    std::vector<Run> runs;
    // Widens the open pixel (x, row) to its whole run, sets it and queues it. An open pixel next to a
    // new run is never flooded yet: it would have been taken with the run.
    const auto take = [&](int32_t row, int32_t x, const Run& from) {
        const int32_t base = row * w;
        int32_t left = x;
        int32_t right = x;
        while (left > 0 && open(base + left - 1)) {
            --left;
        }
        while (right + 1 < w && open(base + right + 1)) {
            ++right;
        }
        if (left > 0) {
            beside(base + left - 1);
        }
        if (right + 1 < w) {
            beside(base + right + 1);
        }
        std::memset(mask + base + left, 1, static_cast<size_t>(right - left + 1));
        runs.push_back({row, left, right, from.row, from.left, from.right});
        return right;
    };
    // Takes every open pixel of `row` from `left` to `right` that is not flooded yet.
    const auto scan = [&](int32_t row, int32_t left, int32_t right, const Run& from) {
        const int32_t base = row * w;
        for (int32_t x = left; x <= right; ++x) {
            if (mask[base + x]) {
                continue;
            }
            if (open(base + x)) {
                x = take(row, x, from) + 1; // the pixel after a run is not open
            } else {
                beside(base + x);
            }
        }
    };
    take(y, x, Run{-1, 0, -1, -1, 0, -1});
    while (!runs.empty()) {
        if (stop()) {
            return false;
        }
        const Run run = runs.back();
        runs.pop_back();
        for (const int32_t row : {run.row - 1, run.row + 1}) {
            if (row < 0 || row >= grid.height) {
                continue;
            }
            if (row != run.fromRow) {
                scan(row, run.left, run.right, run);
            } else {
                scan(row, run.left, std::min(run.right, run.fromLeft - 1), run);
                scan(row, std::max(run.left, run.fromRight + 1), run.right, run);
            }
        }
    }
    return true;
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
    return ColourMatch(reference, tolerance)(colour);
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
    // The first ring can only take pixels beside the flood; each later one only pixels beside the last.
    std::vector<int32_t> candidates;
    const ColourMatch match(seedColour, tolerance);
    spanFlood(
        *grid, static_cast<int32_t>(startX), static_cast<int32_t>(startY), mask.data(),
        [&](int32_t i) { return match(pixels[i]); }, [&](int32_t i) { candidates.push_back(i); },
        [] { return false; });
    if (cancelled()) {
        return std::nullopt;
    }
    const int32_t w = grid->width;
    const int32_t h = grid->height;
    std::vector<int32_t> layer;
    for (int64_t ring = 0; ring < fringeLayers; ++ring) {
        layer.clear();
        for (const int32_t i : candidates) {
            if (mask[i]) {
                continue;
            }
            const int32_t y = i / w;
            const int32_t x = i - y * w;
            const auto blendsToward = [&](int32_t oppositeX, int32_t oppositeY) {
                return isFringe(pixels[i], seedColour, pixels[oppositeX + w * oppositeY], tolerance);
            };
            const bool joins = (x > 0 && mask[i - 1] && blendsToward(std::min(x + 1, w - 1), y)) ||
                               (x + 1 < w && mask[i + 1] && blendsToward(std::max(x - 1, 0), y)) ||
                               (y > 0 && mask[i - w] && blendsToward(x, std::min(y + 1, h - 1))) ||
                               (y + 1 < h && mask[i + w] && blendsToward(x, std::max(y - 1, 0)));
            if (joins) {
                layer.push_back(i);
            }
        }
        if (layer.empty()) {
            break;
        }
        // The ring is judged against the mask before it, then joins it at once.
        std::erase_if(layer, [&](int32_t i) { return std::exchange(mask[i], uint8_t{1}) != 0; });
        candidates.clear();
        for (const int32_t i : layer) {
            grid->forNeighbours(i, [&](int32_t n) {
                if (!mask[n]) {
                    candidates.push_back(n);
                }
            });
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

    Mask result(static_cast<size_t>(grid->count), 0);
    const ColourMatch match(reference, tolerance);
    const auto flood = [&](auto&& open) {
        return spanFlood(
            *grid, static_cast<int32_t>(startX), static_cast<int32_t>(startY), result.data(), open,
            [](int32_t) {}, [&] { return cancelled(); });
    };
    bool done = false;
    if (labels || fringeMask) {
        const int32_t* roomOf = labels ? labels->data() : nullptr;
        const int32_t room = roomOf ? roomOf[seed] : 0;
        done = flood([&](int32_t i) {
            return (!roomOf || roomOf[i] == room) && ((fringeMask && fringeMask[i]) || match(pixels[i]));
        });
    } else {
        // By colour alone, the common case, without the tests for absent masks.
        done = flood([&](int32_t i) { return match(pixels[i]); });
    }
    if (!done) {
        return std::nullopt;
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
