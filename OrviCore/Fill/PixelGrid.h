#pragma once

#include "OrviCore/Concurrency/CancellationToken.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace orvi::FloodFill {

// The pixel count of a width × height grid, or none when a side is below 1 or the count overflows.
inline std::optional<int64_t> pixelCount(int64_t width, int64_t height) {
    int64_t count = 0;
    if (width < 1 || height < 1 || __builtin_mul_overflow(width, height, &count)) {
        return std::nullopt;
    }
    return count;
}

// Asks `cancelled` once every 4096 steps of a long loop, and remembers a true answer.
class CancelPoll {
  public:
    explicit CancelPoll(const Cancelled& cancelled) : cancelled_(cancelled) {}

    bool now() {
        stopped_ = stopped_ || cancelled_();
        return stopped_;
    }
    bool step() {
        if (++steps_ % 4096 == 0) {
            return now();
        }
        return stopped_;
    }
    // `count` steps at once, asking as often as single steps would.
    bool steps(uint32_t count) {
        const uint32_t before = steps_;
        steps_ += count;
        for (uint32_t crossed = steps_ / 4096 - before / 4096; crossed > 0 && !stopped_; --crossed) {
            now();
        }
        return stopped_;
    }
    bool stopped() const { return stopped_; }

  private:
    const Cancelled& cancelled_;
    uint32_t steps_ = 0;
    bool stopped_ = false;
};

// One reusable first-in-first-out queue of pixel indices; the read position moves, the storage
// only grows.
struct PixelQueue {
    std::vector<int32_t> items;
    size_t head = 0;
    void clear() {
        items.clear();
        head = 0;
    }
    bool empty() const { return head == items.size(); }
    void push(int32_t i) { items.push_back(i); }
    int32_t pop() { return items[head++]; }
};

struct Grid {
    int32_t width;
    int32_t height;
    int32_t count;

    // The column of pixel `i`: a multiplication by the reciprocal, corrected by one where rounding
    // missed, is much cheaper than an integer division on every step of a search.
    int32_t column(int32_t i) const {
        auto row = static_cast<int64_t>(static_cast<double>(i) * (1.0 / width));
        if (row * width > i) {
            --row;
        } else if ((row + 1) * width <= i) {
            ++row;
        }
        return static_cast<int32_t>(i - row * width);
    }

    // Calls `visit(neighbour)` for the four side neighbours of `i` inside the grid.
    template <class Visit> void forNeighbours(int32_t i, Visit&& visit) const {
        const int32_t x = column(i);
        if (x > 0) {
            visit(i - 1);
        }
        if (x + 1 < width) {
            visit(i + 1);
        }
        if (i >= width) {
            visit(i - width);
        }
        if (i + width < count) {
            visit(i + width);
        }
    }
};

} // namespace orvi::FloodFill
