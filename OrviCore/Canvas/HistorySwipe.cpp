#include "OrviCore/Canvas/HistorySwipe.h"

#include <algorithm>
#include <cmath>

namespace orvi::HistorySwipe {

namespace {

bool inCardDirection(double translation, GridColumn column) {
    return column == GridColumn::left ? translation > 0 : translation < 0;
}

// NaN counts as 0.
double clamp01(double x) {
    return x > 0 ? std::min(x, 1.0) : 0.0;
}

double smoothstep(double x) {
    return x * x * (3 - 2 * x);
}

} // namespace

double direction(GridColumn column) {
    return column == GridColumn::left ? 1 : -1;
}

double offset(double translation, GridColumn column, double rubberBand, double limit) {
    if (translation == 0 || inCardDirection(translation, column)) {
        // A negative limit holds the card in place rather than inverting the range.
        const double reach = std::max(limit, 0.0);
        return std::clamp(translation, -reach, reach);
    }
    return std::copysign(std::min(rubberBand, 0.3 * std::abs(translation)), translation);
}

double maxTravel(double cardLeft, double screenWidth, double cardWidth) {
    return std::max(std::abs(screenWidth - cardLeft - cardWidth - cardLeft), 1.0);
}

double progress(double translation, GridColumn column, double maxTravel) {
    if (!(maxTravel > 0) || !inCardDirection(translation, column)) {
        return 0;
    }
    return clamp01(std::abs(translation) / maxTravel);
}

double scrubEnd(int64_t count) {
    if (count < 3) {
        return 0.18;
    }
    const double x = static_cast<double>(count - 2) / 10;
    return std::min(x, 1.0) * 0.72 + 0.18;
}

int64_t scrubIndex(double progress, int64_t count) {
    if (count < 2) {
        return 0;
    }
    const double s = clamp01(progress / scrubEnd(count));
    const double index = std::round(s * static_cast<double>(count - 1));
    return std::clamp(static_cast<int64_t>(index), int64_t{0}, count - 1);
}

bool opens(double progress, double velocity, GridColumn column, double fling) {
    if (progress >= openAt) {
        return true;
    }
    return inCardDirection(velocity, column) && std::abs(velocity) >= fling && progress > 0;
}

double revealAlpha(double progress) {
    return smoothstep(clamp01((progress - 0.05) / 0.13));
}

} // namespace orvi::HistorySwipe
