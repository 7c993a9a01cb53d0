#pragma once

#include "OrviCore/Tools/FanLayout.h"

#include <chrono>
#include <map>
#include <optional>
#include <vector>

namespace orvi {

// Where the fan's rows stand: each shown row's apex above the fan's foot and its opacity, and the
// fan's height. A row missing from both maps is not shown; during a move they hold leaving rows too.
struct RowLayout {
    std::map<FanRow, float> apex;
    std::map<FanRow, float> alpha;
    float height = FanLayout::firstRowUp;

    // Every row at rest, fully opaque.
    static RowLayout resting(const std::vector<FanRow>& rows);

    float alphaOf(FanRow row) const;
    // A row without an apex lies on the first row's line.
    float apexOf(FanRow row) const;

    friend bool operator==(const RowLayout&, const RowLayout&) = default;
};

// The fan's glide from one set of rows to another over 260 ms: arriving rows rise 22 pt into place
// as they fade in, staying rows glide to their new apex, leaving rows sink 11 pt and fade out in the
// first half, and the height follows the same smooth step.
struct RowMove {
    using Clock = std::chrono::steady_clock;

    RowLayout from;
    std::vector<FanRow> target;
    std::optional<Clock::time_point> started;

    // At rest on `rows`, with no move run yet.
    static RowMove atRest(const std::vector<FanRow>& rows);

    RowLayout layout(Clock::time_point now, bool reduceMotion) const;
    // The move's share done at `now`, 0 to 1; 1 once over or when none ran.
    double progress(Clock::time_point now) const;
    bool running(Clock::time_point now) const { return progress(now) < 1; }

    friend bool operator==(const RowMove&, const RowMove&) = default;
};

} // namespace orvi
