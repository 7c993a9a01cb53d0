#pragma once

#include "OrviCore/Drawing/Mark.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace orvi {

// A drawing re-drawn mark by mark: each stroke takes time in proportion to its points, every other
// mark a fixed share, so strokes grow while stickers and fills pop in whole.
struct DrawingReplay {
    // The share of a sticker or a fill.
    static constexpr int64_t placedWeight = 12;

    std::vector<Mark> marks;      // restyles resolved, so none remains
    std::vector<int64_t> weights; // one per mark
    int64_t total = 1;            // their sum, at least 1

    explicit DrawingReplay(std::vector<Mark> marks);

    struct Frame {
        std::vector<Mark> completed;
        std::optional<Stroke> growing; // the stroke half drawn, cut to the points drawn so far

        friend bool operator==(const Frame&, const Frame&) = default;
    };
    // What is drawn at `progress` (clamped to 0...1; NaN is treated as 0).
    Frame frame(float progress) const;
};

} // namespace orvi
