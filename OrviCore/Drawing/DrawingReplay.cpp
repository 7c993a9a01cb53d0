#include "OrviCore/Drawing/DrawingReplay.h"

#include "OrviCore/Drawing/ResolvedStyles.h"

#include <algorithm>
#include <cmath>

namespace orvi {

namespace {

int64_t weight(const Mark& mark) {
    if (const Stroke* stroke = mark.ink()) {
        return std::max<int64_t>(1, static_cast<int64_t>(stroke->points.size()));
    }
    return DrawingReplay::placedWeight;
}

} // namespace

DrawingReplay::DrawingReplay(std::vector<Mark> drawn) : marks(resolvedStyles(std::move(drawn))) {
    int64_t sum = 0;
    for (const Mark& mark : marks) {
        weights.push_back(weight(mark));
        sum += weights.back();
    }
    total = std::max<int64_t>(sum, 1);
}

DrawingReplay::Frame DrawingReplay::frame(float progress) const {
    const float p = std::isnan(progress) ? 0.0f : std::clamp(progress, 0.0f, 1.0f);
    auto budget = static_cast<int64_t>(std::trunc(static_cast<float>(total) * p));
    Frame result;
    size_t next = 0;
    while (next < marks.size() && weights[next] <= budget) {
        budget -= weights[next];
        result.completed.push_back(marks[next]);
        ++next;
    }
    if (next == marks.size() || budget == 0) {
        return result;
    }
    if (const Stroke* stroke = marks[next].ink()) {
        const auto drawnPoints = static_cast<std::ptrdiff_t>(budget);
        result.growing = Stroke::make(stroke->strokeID, stroke->authorUserID, stroke->authorDeviceID,
                                      stroke->tool, stroke->colorARGB, stroke->width,
                                      {stroke->points.begin(), stroke->points.begin() + drawnPoints},
                                      stroke->brushVersion, stroke->glitterColors, stroke->brushRecipe);
    }
    return result;
}

} // namespace orvi
