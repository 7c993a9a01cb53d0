#include "Orvi/DesignSystem/AgeText.h"

#include "OrviPlatform/Resources/CountedText.h"
#include "OrviPlatform/Resources/Localization.h"

#include <array>
#include <limits>

namespace orvi {

namespace {

// now - since, held at the 64-bit ends when the difference does not fit.
int64_t saturatingElapsed(int64_t sinceMillis, int64_t nowMillis) {
    int64_t elapsed = 0;
    if (__builtin_sub_overflow(nowMillis, sinceMillis, &elapsed)) {
        return nowMillis > sinceMillis ? std::numeric_limits<int64_t>::max()
                                       : std::numeric_limits<int64_t>::min();
    }
    return elapsed;
}

} // namespace

QString ageText(int64_t sinceMillis, int64_t nowMillis) {
    struct Unit {
        int64_t length;
        const char* key;
    };
    // From the longest unit down: the first that fits once is the age.
    static constexpr std::array<Unit, 6> units{{{31'536'000'000, "age_years"},
                                                {2'592'000'000, "age_months"},
                                                {604'800'000, "age_weeks"},
                                                {86'400'000, "age_days"},
                                                {3'600'000, "age_hours"},
                                                {60'000, "age_minutes"}}};
    const int64_t elapsed = saturatingElapsed(sinceMillis, nowMillis);
    for (const Unit& unit : units) {
        if (elapsed >= unit.length) {
            return localizedCount(unit.key, elapsed / unit.length);
        }
    }
    return localized("age_now");
}

QString ageText(int64_t sinceMillis, std::chrono::system_clock::time_point now) {
    const auto nowMillis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch());
    return ageText(sinceMillis, static_cast<int64_t>(nowMillis.count()));
}

} // namespace orvi
