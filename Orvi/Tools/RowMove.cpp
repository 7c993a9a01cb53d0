#include "Orvi/Tools/RowMove.h"

#include <algorithm>

namespace orvi {

namespace {
constexpr float leavingSink = 11;
} // namespace

RowLayout RowLayout::resting(const std::vector<FanRow>& rows) {
    RowLayout layout{.apex = FanLayout::apexes(rows), .alpha = {}, .height = FanLayout::height(rows)};
    for (FanRow row : rows) {
        layout.alpha[row] = 1;
    }
    return layout;
}

float RowLayout::alphaOf(FanRow row) const {
    const auto found = alpha.find(row);
    return found == alpha.end() ? 0 : found->second;
}

float RowLayout::apexOf(FanRow row) const {
    const auto found = apex.find(row);
    return found == apex.end() ? FanLayout::firstRowUp : found->second;
}

RowMove RowMove::atRest(const std::vector<FanRow>& rows) {
    return {.from = RowLayout::resting(rows), .target = rows, .started = std::nullopt};
}

double RowMove::progress(Clock::time_point now) const {
    if (!started) {
        return 1;
    }
    const double seconds = std::chrono::duration<double>(now - *started).count();
    return std::clamp(seconds / (double(FanLayout::rowMillis) / 1000), 0.0, 1.0);
}

RowLayout RowMove::layout(Clock::time_point now, bool reduceMotion) const {
    RowLayout resting = RowLayout::resting(target);
    const float p = float(progress(now));
    if (reduceMotion || p >= 1) {
        return resting;
    }
    const float e = p * p * (3 - 2 * p);
    const float fade = std::max(1 - 2 * p, 0.0f);
    RowLayout blended{.apex = {}, .alpha = {}, .height = from.height + e * (resting.height - from.height)};
    for (FanRow row : fanRow::allCases) {
        const float a0 = from.alphaOf(row);
        const auto to = resting.apex.find(row);
        if (to != resting.apex.end()) {
            const float t = to->second;
            const auto was = from.apex.find(row);
            const float s0 = a0 > 0.01f ? (was == from.apex.end() ? t : was->second) : t - FanLayout::rowRise;
            blended.apex[row] = s0 + e * (t - s0);
            blended.alpha[row] = a0 + e * (1 - a0);
        } else if (a0 > 0) {
            blended.apex[row] = from.apexOf(row) - leavingSink * e;
            blended.alpha[row] = fade * a0;
        }
    }
    return blended;
}

} // namespace orvi
