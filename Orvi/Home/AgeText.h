#pragma once

#include <QString>

#include <cstdint>

namespace orvi {

// How long ago `sinceMillis` was at `nowMillis`, in whole minutes, hours, days, weeks, months or
// years; "now" under a minute, the future included.
QString ageText(int64_t sinceMillis, int64_t nowMillis);

} // namespace orvi
