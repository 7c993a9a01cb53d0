#include "Orvi/DesignSystem/LinkExpiryText.h"

#include "OrviPlatform/Resources/Localization.h"

#include <QLocale>

#include <limits>

namespace orvi {

namespace {

constexpr int64_t hourMillis = 3'600'000;
constexpr int64_t dayMillis = 86'400'000;

// `a - b`, held at the 64-bit ends instead of wrapping round.
int64_t saturatingDifference(int64_t a, int64_t b) {
    int64_t difference = 0;
    if (__builtin_sub_overflow(a, b, &difference)) {
        return b < 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
    }
    return difference;
}

} // namespace

QString linkExpiryText(int64_t expiresAt, const QDateTime& now) {
    const int64_t remaining = saturatingDifference(expiresAt, now.toMSecsSinceEpoch());
    if (remaining <= 0) {
        return localized("link_expired");
    }
    if (remaining < dayMillis) {
        const int64_t hours = std::max<int64_t>(remaining / hourMillis, 1);
        return localizedFormat("link_works_for_hours", {QLocale().toString(static_cast<qlonglong>(hours))});
    }
    // Whole days of the hours begun: a link made a moment ago for a week reads seven days, not six,
    // while one with 47 hours left still reads one.
    const int64_t hoursBegun = remaining / hourMillis + (remaining % hourMillis != 0 ? 1 : 0);
    return localizedFormat("link_works_for_days",
                           {QLocale().toString(static_cast<qlonglong>(hoursBegun / 24))});
}

} // namespace orvi
