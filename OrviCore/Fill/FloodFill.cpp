#include "OrviCore/Fill/FloodFill.h"
#include "OrviCore/Fill/PixelGrid.h"
#include "OrviCore/Support/ClearBytes.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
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

// The grid of a raster of `pixels` with the seed inside it, or none.
std::optional<Grid> seededGrid(std::span<const uint32_t> pixels, int64_t width, int64_t height,
                               int64_t startX, int64_t startY) {
    const auto grid = gridOf(width, height);
    if (!grid || static_cast<int64_t>(pixels.size()) != grid->count || startX < 0 || startX >= width ||
        startY < 0 || startY >= height) {
        return std::nullopt;
    }
    return grid;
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
struct FloodRun {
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
    std::vector<FloodRun> runs;
    // Widens the open pixel (x, row) to its whole run, sets it and queues it. An open pixel next to a
    // new run is never flooded yet: it would have been taken with the run.
    const auto take = [&](int32_t row, int32_t x, const FloodRun& from) {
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
    const auto scan = [&](int32_t row, int32_t left, int32_t right, const FloodRun& from) {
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
    take(y, x, FloodRun{-1, 0, -1, -1, 0, -1});
    while (!runs.empty()) {
        if (stop()) {
            return false;
        }
        const FloodRun run = runs.back();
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
// fringe (the smallest index within the nearest layer); the seed's own when there is none. `seen` is a
// clear mask the search marks its way in; it is left clear.
uint32_t referenceColour(std::span<const uint32_t> pixels, const Grid& grid, int32_t seed,
                         const uint8_t* fringe, const Labels* rooms, Mask& seen) {
    const int32_t room = rooms ? (*rooms)[seed] : 0;
    std::vector<int32_t> reached{seed}; // layer after layer
    seen[seed] = 1;
    uint32_t colour = pixels[seed];
    for (size_t begin = 0; begin < reached.size();) {
        const size_t end = reached.size();
        int32_t best = -1;
        for (size_t k = begin; k < end; ++k) {
            if (!fringe[reached[k]] && (best < 0 || reached[k] < best)) {
                best = reached[k];
            }
        }
        if (best >= 0) {
            colour = pixels[best];
            break;
        }
        for (size_t k = begin; k < end; ++k) {
            grid.forNeighbours(reached[k], [&](int32_t n) {
                if (!seen[n] && (!rooms || (*rooms)[n] == room)) {
                    seen[n] = 1;
                    reached.push_back(n);
                }
            });
        }
        begin = end;
    }
    for (const int32_t i : reached) {
        seen[i] = 0;
    }
    return colour;
}

// An inclusive rectangle of pixels.
struct Box {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;

    Box grown(int64_t by, const Grid& grid) const {
        const auto move = [by](int32_t edge, int64_t step, int32_t limit) {
            return static_cast<int32_t>(std::clamp<int64_t>(edge + step * by, 0, limit));
        };
        return {move(left, -1, grid.width - 1), move(top, -1, grid.height - 1),
                move(right, 1, grid.width - 1), move(bottom, 1, grid.height - 1)};
    }
    bool covers(const Box& other) const {
        return left <= other.left && top <= other.top && right >= other.right && bottom >= other.bottom;
    }
};

// The box around the set pixels of `mask`, or none.
std::optional<Box> boundsOf(std::span<const uint8_t> mask, const Grid& grid) {
    std::optional<Box> box;
    for (int32_t y = 0; y < grid.height; ++y) {
        const auto row = mask.subspan(static_cast<size_t>(y) * static_cast<size_t>(grid.width),
                                      static_cast<size_t>(grid.width));
        if (allClear(row)) {
            continue;
        }
        const auto first =
            static_cast<int32_t>(std::find_if(row.begin(), row.end(), std::identity{}) - row.begin());
        const auto last =
            static_cast<int32_t>(row.rend() - std::find_if(row.rbegin(), row.rend(), std::identity{})) - 1;
        box = box ? Box{std::min(box->left, first), box->top, std::max(box->right, last), y}
                  : Box{first, y, last, y};
    }
    return box;
}

// What the region's side of the lines claimed: the box around it and the depth of its last layer.
struct LineClaim {
    Box box;
    int32_t depth;
};

// Grows both sides of the lines through the solid pixels at once, a layer a step, the other side
// starting `reach` steps late; each pixel goes to the side that gets there first, the region's on a
// tie. The region's side so gets exactly the solid pixels whose depth from the region is at most
// their depth from other paper plus `reach` (no shortest path from the winning side runs through
// the losing side's pixels), without depth maps, and the search ends as soon as the region's side
// stops growing. Sources of the other side are taken only inside `window`; the claimed pixels are
// set to 1 in `claimed`.
LineClaim claimTowardRegion(std::span<const uint8_t> region, std::span<const uint8_t> solid, const Grid& grid,
                            const Box& window, int32_t reach, Mask& claimed) {
    constexpr uint8_t regionSide = 1;
    constexpr uint8_t otherSide = 2;
    const int32_t w = grid.width;
    std::vector<int32_t> front;
    std::vector<int32_t> otherSources;
    for (int32_t y = window.top; y <= window.bottom; ++y) {
        for (int32_t x = window.left; x <= window.right; ++x) {
            const int32_t i = x + w * y;
            if (!solid[i]) {
                continue;
            }
            bool nearRegion = false;
            bool nearOther = false;
            grid.forNeighbours(i, [&](int32_t n) {
                if (!solid[n]) {
                    (region[n] ? nearRegion : nearOther) = true;
                }
            });
            if (nearRegion) {
                claimed[i] = regionSide;
                front.push_back(i);
            } else if (nearOther) {
                otherSources.push_back(i);
            }
        }
    }
    std::vector<int32_t> otherFront;
    std::vector<int32_t> others; // every pixel of the other side, cleared at the end
    std::vector<int32_t> next;
    const auto grow = [&](std::vector<int32_t>& layer, uint8_t side) {
        next.clear();
        for (const int32_t i : layer) {
            grid.forNeighbours(i, [&](int32_t n) {
                if (solid[n] && !claimed[n]) {
                    claimed[n] = side;
                    next.push_back(n);
                }
            });
        }
        layer.swap(next);
    };
    const auto otherSideStarts = [&] {
        for (const int32_t i : otherSources) {
            if (!claimed[i]) {
                claimed[i] = otherSide;
                otherFront.push_back(i);
                others.push_back(i);
            }
        }
    };
    LineClaim claim{{w, grid.height, -1, -1}, 0};
    for (int32_t depth = 0; !front.empty(); ++depth) {
        if (depth == reach) {
            otherSideStarts();
        }
        claim.depth = depth;
        for (const int32_t i : front) {
            const int32_t y = i / w;
            const int32_t x = i - y * w;
            claim.box = {std::min(claim.box.left, x), std::min(claim.box.top, y),
                         std::max(claim.box.right, x), std::max(claim.box.bottom, y)};
        }
        grow(front, regionSide);
        grow(otherFront, otherSide);
        others.insert(others.end(), otherFront.begin(), otherFront.end());
    }
    for (const int32_t i : others) {
        claimed[i] = 0;
    }
    return claim;
}

// The span flood from a valid seed off the ink, inside its room when there are rooms.
std::optional<Mask> roomFlood(std::span<const uint32_t> pixels, const Labels* labels, const Grid& grid,
                              int64_t startX, int64_t startY, uint32_t newColor, int64_t tolerance,
                              const std::optional<Mask>& fringe, const Cancelled& cancelled) {
    const uint8_t* fringeMask = fringe ? fringe->data() : nullptr;
    const int32_t seed = static_cast<int32_t>(startX + grid.width * startY);
    Mask result(static_cast<size_t>(grid.count), 0);
    const uint32_t reference = fringeMask && fringeMask[seed]
                                   ? referenceColour(pixels, grid, seed, fringeMask, labels, result)
                                   : pixels[seed];
    if (matches(reference, newColor, tolerance)) {
        return std::nullopt;
    }
    const ColourMatch match(reference, tolerance);
    const auto flood = [&](auto&& open) {
        return spanFlood(
            grid, static_cast<int32_t>(startX), static_cast<int32_t>(startY), result.data(), open,
            [](int32_t) {}, cancelled);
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
    const auto grid = seededGrid(pixels, width, height, startX, startY);
    if (!grid || cancelled()) {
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
    const auto grid = seededGrid(pixels, width, height, startX, startY);
    if (!grid || !fits(ink, grid->count) || !fits(fringe, grid->count) || cancelled()) {
        return std::nullopt;
    }
    // A missing mask holds no pixels.
    if (ink && (*ink)[static_cast<size_t>(startX + width * startY)]) {
        return std::nullopt;
    }
    std::optional<Labels> roomLabels;
    if (ink && !allClear(*ink)) {
        roomLabels = rooms(*ink, width, height, gapTolerancePx, cancelled);
        if (!roomLabels) {
            return std::nullopt;
        }
    }
    return roomFlood(pixels, roomLabels ? &*roomLabels : nullptr, *grid, startX, startY, newColor, tolerance,
                     fringe, cancelled);
}

std::optional<Mask> regionInRooms(std::span<const uint32_t> pixels, const Labels* roomLabels, int64_t width,
                                  int64_t height, int64_t startX, int64_t startY, uint32_t newColor,
                                  int64_t tolerance, const std::optional<Mask>& fringe,
                                  const Cancelled& cancelled) {
    const auto grid = seededGrid(pixels, width, height, startX, startY);
    if (!grid || !fits(fringe, grid->count) ||
        (roomLabels && static_cast<int64_t>(roomLabels->size()) != grid->count) || cancelled()) {
        return std::nullopt;
    }
    // The ink belongs to no room.
    if (roomLabels && (*roomLabels)[static_cast<size_t>(startX + width * startY)] < 0) {
        return std::nullopt;
    }
    return roomFlood(pixels, roomLabels, *grid, startX, startY, newColor, tolerance, fringe, cancelled);
}

Mask towardLineCentres(std::span<const uint8_t> region, std::span<const uint8_t> solid, int64_t width,
                       int64_t height, int64_t overlapPx) {
    const auto grid = gridOf(width, height);
    if (!grid || region.size() != solid.size() || static_cast<int64_t>(region.size()) != grid->count) {
        return {};
    }
    const int64_t side = std::max(width, height);
    const auto reach = static_cast<int32_t>(std::min(2 * std::clamp<int64_t>(overlapPx, 0, side), side));
    Mask result(region.size(), 0);
    const std::optional<Box> regionBox = boundsOf(region, *grid);
    if (!regionBox) {
        return result;
    }
    // Lines are thin: the other side's sources that can stop the region's claim lie near the region.
    // Only a claim that spreads too far for that is worked out again with the whole raster.
    for (const int64_t margin : {int64_t{64}, side}) {
        const Box window = regionBox->grown(margin + 1, *grid);
        const LineClaim claim = claimTowardRegion(region, solid, *grid, window, reach, result);
        if (claim.depth < reach || window.covers(claim.box.grown(claim.depth - reach, *grid))) {
            break;
        }
        std::fill(result.begin(), result.end(), 0);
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
    const auto w = static_cast<size_t>(grid->width);
    const std::vector<uint8_t> outside(w, 0);
    for (int32_t y = 0; y < grid->height; ++y) {
        // A row at a time, asking as often as pixel by pixel would.
        if (poll.steps(static_cast<uint32_t>(w))) {
            return std::nullopt;
        }
        const size_t start = static_cast<size_t>(y) * w;
        const uint8_t* here = region.data() + start;
        const uint8_t* above = y > 0 ? here - w : outside.data();
        const uint8_t* below = y + 1 < grid->height ? here + w : outside.data();
        for (size_t x = 0; x < w; ++x) {
            const uint8_t left = x > 0 ? here[x - 1] : 0;
            const uint8_t right = x + 1 < w ? here[x + 1] : 0;
            result[start + x] = solid[start + x] != 0 && (above[x] | below[x] | left | right) != 0;
        }
    }
    if (cancelled()) {
        return std::nullopt;
    }
    return result;
}

} // namespace orvi::FloodFill
