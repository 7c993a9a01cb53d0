#pragma once

#include "OrviCore/Support/RawValues.h"

#include <cstdint>
#include <span>
#include <string_view>

namespace orvi {

// A distribution the usage service keeps per day, stored under its raw value.
enum class UsageHistogram {
    sessionSeconds,
    noteDrawSeconds,
    firstStrokeMillis,
    openDelaySeconds,
    brushSize,
    brushOpacity,
    colourBucket,
};

template <> struct RawValues<UsageHistogram> {
    static constexpr std::array<std::string_view, 7> values{
        "session_seconds", "note_draw_seconds", "first_stroke_millis", "open_delay_seconds",
        "brush_size",      "brush_opacity",     "colour_bucket"};
};

namespace usageHistogram {

inline std::string_view wireName(UsageHistogram histogram) {
    return rawValue(histogram);
}

// Ascending lower edges; bin i holds values from edge i up to edge i + 1, the last bin everything above.
std::span<const int64_t> edges(UsageHistogram histogram);
size_t bins(UsageHistogram histogram);
// Values below the first edge fall into bin 0.
size_t binOf(UsageHistogram histogram, int64_t value);

// One of twelve 30-degree hue sectors (0 red, 4 green, 8 blue), 12 near white, 13 grey, 14 near
// black; alpha is ignored.
int64_t colourBucket(uint32_t argb);

} // namespace usageHistogram

} // namespace orvi
