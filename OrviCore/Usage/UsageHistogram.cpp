#include "OrviCore/Usage/UsageHistogram.h"

#include <algorithm>
#include <cmath>

namespace orvi::usageHistogram {

namespace {

constexpr std::array<int64_t, 8> secondsEdges{0, 30, 60, 120, 300, 600, 1200, 2400};
constexpr std::array<int64_t, 8> firstStrokeEdges{0, 1000, 2000, 4000, 8000, 15000, 30000, 60000};
constexpr std::array<int64_t, 8> openDelayEdges{0, 60, 300, 1800, 7200, 28800, 86400, 259200};
constexpr std::array<int64_t, 8> brushSizeEdges{0, 2, 4, 8, 14, 22, 34, 50};
constexpr std::array<int64_t, 5> brushOpacityEdges{0, 20, 40, 60, 80};
constexpr std::array<int64_t, 16> colourEdges{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};

} // namespace

std::span<const int64_t> edges(UsageHistogram histogram) {
    switch (histogram) {
    case UsageHistogram::sessionSeconds:
    case UsageHistogram::noteDrawSeconds:
        return secondsEdges;
    case UsageHistogram::firstStrokeMillis:
        return firstStrokeEdges;
    case UsageHistogram::openDelaySeconds:
        return openDelayEdges;
    case UsageHistogram::brushSize:
        return brushSizeEdges;
    case UsageHistogram::brushOpacity:
        return brushOpacityEdges;
    case UsageHistogram::colourBucket:
        return colourEdges;
    }
    return secondsEdges;
}

size_t bins(UsageHistogram histogram) {
    return edges(histogram).size();
}

size_t binOf(UsageHistogram histogram, int64_t value) {
    const auto lower = edges(histogram);
    for (size_t index = lower.size(); index-- > 0;) {
        if (lower[index] <= value) {
            return index;
        }
    }
    return 0;
}

int64_t colourBucket(uint32_t argb) {
    const double r = static_cast<double>((argb >> 16) & 0xFF) / 255.0;
    const double g = static_cast<double>((argb >> 8) & 0xFF) / 255.0;
    const double b = static_cast<double>(argb & 0xFF) / 255.0;
    const double max = std::max({r, g, b});
    const double min = std::min({r, g, b});
    const double lightness = (max + min) * 0.5;
    if (lightness > 0.92) {
        return 12;
    }
    if (lightness < 0.12) {
        return 14;
    }
    const double d = max - min;
    if (d == 0 || d / (1 - std::abs(2 * lightness - 1)) < 0.2) {
        return 13;
    }
    double hue;
    if (r == max) {
        hue = std::fmod((g - b) / d, 6.0);
    } else if (g == max) {
        hue = (b - r) / d + 2;
    } else {
        hue = (r - g) / d + 4;
    }
    if (hue < 0) {
        hue += 6;
    }
    return std::clamp(static_cast<int64_t>(std::trunc(hue * 60 / 30)), int64_t{0}, int64_t{11});
}

} // namespace orvi::usageHistogram
