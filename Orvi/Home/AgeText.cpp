#include "Orvi/Home/AgeText.h"

#include "OrviPlatform/Resources/Localization.h"

#include <array>

namespace orvi {

QString ageText(int64_t sinceMillis, int64_t nowMillis) {
    struct Unit {
        int64_t below;
        int64_t length;
        const char* key;
    };
    static constexpr std::array<Unit, 5> units{{{3'600'000, 60'000, "age_minutes"},
                                                {86'400'000, 3'600'000, "age_hours"},
                                                {604'800'000, 86'400'000, "age_days"},
                                                {2'592'000'000, 604'800'000, "age_weeks"},
                                                {31'536'000'000, 2'592'000'000, "age_months"}}};
    const int64_t elapsed = nowMillis - sinceMillis;
    if (elapsed < 60'000) {
        return localized("age_now");
    }
    for (const auto& unit : units) {
        if (elapsed < unit.below) {
            return localizedFormat(unit.key, {QString::number(elapsed / unit.length)});
        }
    }
    return localizedFormat("age_years", {QString::number(elapsed / 31'536'000'000)});
}

} // namespace orvi
