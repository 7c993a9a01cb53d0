#pragma once

#include "OrviCore/Drawing/DraftEdit.h"
#include "OrviCore/Drawing/Mark.h"
#include "OrviCore/Drawing/NormalizedPoint.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

// Hold-to-erase: a held eraser takes the marks under it one layer at a time.
namespace orvi::EraserLayers {

// How long a touch must stay still to count as held, and within what distance (normalised units).
inline constexpr int64_t holdMillis = 300;
inline constexpr float holdSlop = 0.012f;

// The distance between the positions is at most `slop`; pressure and time play no part.
bool stillAt(const NormalizedPoint& a, const NormalizedPoint& b, float slop);

struct Take {
    Mark top;
    std::vector<Mark> covered; // the other touched marks, from the top down
};

// The topmost touched mark of `marks` (paint order) and those below it. A top mark that an earlier
// take laid bare (`uncovered`) is taken only while the eraser is held.
std::optional<Take> take(const std::vector<Mark>& marks, const IdSet& uncovered, bool held,
                         const std::function<bool(const Mark&)>& touches);

} // namespace orvi::EraserLayers
