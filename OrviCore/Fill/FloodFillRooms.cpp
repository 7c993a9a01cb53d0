#include "OrviCore/Fill/FloodFill.h"
#include "OrviCore/Fill/PixelGrid.h"

#include <algorithm>
#include <limits>

namespace orvi::FloodFill {
namespace {

constexpr int32_t inkLabel = -1;
constexpr int32_t unlabelled = -2;

// Numbers the 4-connected components of the pixels where `inside` holds, in the order of their
// first pixel; the others get `outsideLabel`. False when cancelled.
template <class Inside>
bool components(const Grid& grid, Inside&& inside, int32_t outsideLabel, std::vector<int32_t>& labels,
                int32_t& next, PixelQueue& queue, CancelPoll& poll) {
    labels.assign(static_cast<size_t>(grid.count), unlabelled);
    for (int32_t start = 0; start < grid.count; ++start) {
        if (poll.step()) {
            return false;
        }
        if (labels[start] != unlabelled) {
            continue;
        }
        if (!inside(start)) {
            labels[start] = outsideLabel;
            continue;
        }
        const int32_t label = next++;
        labels[start] = label;
        queue.clear();
        queue.push(start);
        while (!queue.empty()) {
            if (poll.step()) {
                return false;
            }
            grid.forNeighbours(queue.pop(), [&](int32_t n) {
                if (labels[n] == unlabelled && inside(n)) {
                    labels[n] = label;
                    queue.push(n);
                }
            });
        }
    }
    return true;
}

// Spreads the labels into the unlabelled paper layer by layer; a pixel reached from two rooms in
// the same layer takes the smaller label. False when cancelled.
bool growBack(const Grid& grid, std::vector<int32_t>& labels, PixelQueue& queue, CancelPoll& poll) {
    std::vector<int32_t> layer(static_cast<size_t>(grid.count), -1);
    queue.clear();
    for (int32_t i = 0; i < grid.count; ++i) {
        if (labels[i] >= 0) {
            layer[i] = 0;
            queue.push(i);
        }
    }
    while (!queue.empty()) {
        if (poll.step()) {
            return false;
        }
        const int32_t i = queue.pop();
        const int32_t reach = layer[i] + 1;
        const int32_t label = labels[i];
        grid.forNeighbours(i, [&](int32_t n) {
            if (labels[n] == inkLabel) {
                return;
            }
            if (layer[n] < 0) {
                layer[n] = reach;
                labels[n] = label;
                queue.push(n);
            } else if (layer[n] == reach && label < labels[n]) {
                labels[n] = label;
            }
        });
    }
    return true;
}

// The ink dilated `passes` times through the four side neighbours, a row at a time.
std::optional<Mask> closed(std::span<const uint8_t> ink, const Grid& grid, int64_t passes, CancelPoll& poll) {
    Mask current(ink.begin(), ink.end());
    Mask next(current.size());
    const auto w = static_cast<size_t>(grid.width);
    const auto h = static_cast<size_t>(grid.height);
    for (int64_t pass = 0; pass < passes; ++pass) {
        if (poll.now()) {
            return std::nullopt;
        }
        for (size_t y = 0; y < h; ++y) {
            if (poll.steps(static_cast<uint32_t>(w))) {
                return std::nullopt;
            }
            const uint8_t* row = current.data() + y * w;
            const uint8_t* above = y > 0 ? row - w : row;
            const uint8_t* below = y + 1 < h ? row + w : row;
            uint8_t* out = next.data() + y * w;
            for (size_t x = 0; x < w; ++x) {
                const uint8_t left = x > 0 ? row[x - 1] : 0;
                const uint8_t right = x + 1 < w ? row[x + 1] : 0;
                out[x] = (row[x] | left | right | above[x] | below[x]) ? 1 : 0;
            }
        }
        current.swap(next);
    }
    return current;
}

// Labels in first-appearance order made dense again after dissolved pockets took some away.
void renumber(std::vector<int32_t>& labels, int32_t roomCount) {
    std::vector<int32_t> dense(static_cast<size_t>(roomCount), -1);
    int32_t next = 0;
    for (int32_t& label : labels) {
        if (label >= 0) {
            if (dense[label] < 0) {
                dense[label] = next++;
            }
            label = dense[label];
        }
    }
}

} // namespace

std::optional<std::vector<int32_t>> rooms(std::span<const uint8_t> ink, int64_t width, int64_t height,
                                          int64_t gapTolerancePx, const Cancelled& cancelled) {
    const auto count = pixelCount(width, height);
    if (!count || *count > std::numeric_limits<int32_t>::max() ||
        static_cast<int64_t>(ink.size()) != *count) {
        return std::nullopt;
    }
    const Grid grid{static_cast<int32_t>(width), static_cast<int32_t>(height), static_cast<int32_t>(*count)};
    const int64_t gap = std::max<int64_t>(0, gapTolerancePx);
    CancelPoll poll(cancelled);
    PixelQueue queue;
    // Every search here may queue the whole raster; room for it up front saves regrowing.
    queue.items.reserve(static_cast<size_t>(grid.count));

    const auto closedInk = closed(ink, grid, gap, poll);
    if (!closedInk) {
        return std::nullopt;
    }

    std::vector<int32_t> fine;
    int32_t fineCount = 0;
    if (!components(
            grid, [&](int32_t i) { return ink[i] == 0; }, -1, fine, fineCount, queue, poll)) {
        return std::nullopt;
    }

    std::vector<int32_t> labels;
    int32_t roomCount = 0;
    const Mask& wall = *closedInk;
    if (!components(
            grid, [&](int32_t i) { return wall[i] == 0; }, unlabelled, labels, roomCount, queue, poll)) {
        return std::nullopt;
    }
    std::vector<int32_t> roomFine(static_cast<size_t>(roomCount), -1);
    std::vector<int32_t> fineRoom(static_cast<size_t>(fineCount), -1);
    std::vector<uint8_t> fineHasCore(static_cast<size_t>(fineCount), 0);
    for (int32_t i = 0; i < grid.count; ++i) {
        if (labels[i] >= 0) {
            fineHasCore[fine[i]] = 1;
            roomFine[labels[i]] = fine[i];
        }
    }
    for (int32_t i = 0; i < grid.count; ++i) {
        if (poll.step()) {
            return std::nullopt;
        }
        if (ink[i]) {
            labels[i] = inkLabel;
            continue;
        }
        const int32_t component = fine[i];
        if (fineHasCore[component]) {
            continue;
        }
        if (fineRoom[component] < 0) {
            fineRoom[component] = roomCount++;
            roomFine.push_back(component);
        }
        labels[i] = fineRoom[component];
    }

    if (!growBack(grid, labels, queue, poll)) {
        return std::nullopt;
    }
    if (gap == 0) {
        return labels;
    }

    // Pockets: small rooms beside a big room of the same paper area melt into their neighbours.
    const int64_t side = std::max(width, height);
    const int64_t window = std::min(2 * std::min(side, gap) + 1, side);
    const int64_t areaLimit = std::min(window * window, *count);
    std::vector<int64_t> roomSize(static_cast<size_t>(roomCount), 0);
    for (const int32_t label : labels) {
        if (label >= 0) {
            ++roomSize[label];
        }
    }
    std::vector<uint8_t> fineHasBig(static_cast<size_t>(fineCount), 0);
    for (int32_t room = 0; room < roomCount; ++room) {
        if (roomSize[room] > areaLimit) {
            fineHasBig[roomFine[room]] = 1;
        }
    }
    std::vector<uint8_t> pocket(static_cast<size_t>(roomCount), 0);
    bool anyPocket = false;
    for (int32_t room = 0; room < roomCount; ++room) {
        pocket[room] = roomSize[room] <= areaLimit && fineHasBig[roomFine[room]];
        anyPocket = anyPocket || pocket[room];
    }
    if (!anyPocket) {
        return labels;
    }

    const auto inPocket = [&](int32_t i) { return labels[i] >= 0 && pocket[labels[i]]; };
    std::vector<uint8_t> visited(static_cast<size_t>(grid.count), 0);
    std::vector<int32_t> blob;
    bool dissolvedAny = false;
    for (int32_t start = 0; start < grid.count; ++start) {
        if (poll.step()) {
            return std::nullopt;
        }
        if (visited[start] || !inPocket(start)) {
            continue;
        }
        visited[start] = 1;
        blob.clear();
        queue.clear();
        queue.push(start);
        int32_t left = grid.width, right = -1, top = grid.height, bottom = -1;
        while (!queue.empty()) {
            if (poll.step()) {
                return std::nullopt;
            }
            const int32_t i = queue.pop();
            blob.push_back(i);
            const int32_t x = grid.column(i);
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, (i - x) / grid.width);
            bottom = std::max(bottom, (i - x) / grid.width);
            grid.forNeighbours(i, [&](int32_t n) {
                if (!visited[n] && inPocket(n)) {
                    visited[n] = 1;
                    queue.push(n);
                }
            });
        }
        const bool small = static_cast<int64_t>(blob.size()) <= areaLimit && right - left + 1 <= window &&
                           bottom - top + 1 <= window;
        const bool offEdge = left >= 1 && right <= grid.width - 2 && top >= 1 && bottom <= grid.height - 2;
        if (small && offEdge) {
            for (const int32_t i : blob) {
                labels[i] = unlabelled;
            }
            dissolvedAny = true;
        }
    }
    if (dissolvedAny) {
        if (!growBack(grid, labels, queue, poll)) {
            return std::nullopt;
        }
        renumber(labels, roomCount);
    }
    return labels;
}

} // namespace orvi::FloodFill
