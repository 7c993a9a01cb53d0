#pragma once

#include <QString>

#include <chrono>
#include <cstdint>

namespace orvi {

// How long ago `sinceMillis` was at `now`: "age_now" under a minute (the future included), else
// whole minutes, hours, days, weeks, months of 30 days or years of 365 days, filled into the key's
// text. A difference beyond 64 bits saturates, so the far ends read as many years or now.
QString ageText(int64_t sinceMillis, int64_t nowMillis);
// `now` counts in whole milliseconds, truncated toward zero.
QString ageText(int64_t sinceMillis, std::chrono::system_clock::time_point now);

} // namespace orvi
