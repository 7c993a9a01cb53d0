#include "OrviCore/Drawing/EraserLayers.h"

#include <cmath>
#include <ranges>

namespace orvi::EraserLayers {

bool stillAt(const NormalizedPoint& a, const NormalizedPoint& b, float slop) {
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    return std::sqrt(dx * dx + dy * dy) <= slop;
}

std::optional<Take> take(const std::vector<Mark>& marks, const IdSet& uncovered, bool held,
                         const std::function<bool(const Mark&)>& touches) {
    std::vector<Mark> hits;
    for (const Mark& mark : std::views::reverse(marks)) {
        if (touches(mark)) {
            hits.push_back(mark);
        }
    }
    if (hits.empty() || (uncovered.contains(hits.front().id()) && !held)) {
        return std::nullopt;
    }
    Take result{std::move(hits.front()), {}};
    result.covered.assign(std::make_move_iterator(hits.begin() + 1), std::make_move_iterator(hits.end()));
    return result;
}

} // namespace orvi::EraserLayers
