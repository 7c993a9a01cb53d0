#include "Orvi/DesignSystem/AgeText.h"

#include "OrviPlatform/Resources/CountedText.h"
#include "OrviPlatform/Resources/Localization.h"

#include <gtest/gtest.h>

#include <chrono>
#include <limits>

namespace orvi {
namespace {

constexpr int64_t now = 1'700'000'000'000;

QString counted(const char* key, int64_t count) {
    return localizedCount(key, count);
}

TEST(AgeText, EachBandStartsAtItsUnitAndCountsWholeUnits) {
    struct Case {
        int64_t elapsed;
        QString text;
    };
    const std::vector<Case> cases = {
        {0, localized("age_now")},
        {-5'000, localized("age_now")},
        {59'999, localized("age_now")},
        {60'000, counted("age_minutes", 1)},
        {3'599'999, counted("age_minutes", 59)},
        {3'600'000, counted("age_hours", 1)},
        {7'140'000, counted("age_hours", 1)},
        {86'399'999, counted("age_hours", 23)},
        {86'400'000, counted("age_days", 1)},
        {604'799'999, counted("age_days", 6)},
        {604'800'000, counted("age_weeks", 1)},
        {86'400'000LL * 29, counted("age_weeks", 4)},
        {2'591'999'999, counted("age_weeks", 4)},
        {2'592'000'000, counted("age_months", 1)},
        {86'400'000LL * 364, counted("age_months", 12)},
        {31'535'999'999, counted("age_months", 12)},
        {31'536'000'000, counted("age_years", 1)},
        {31'536'000'000LL * 10, counted("age_years", 10)},
    };
    for (const auto& each : cases) {
        EXPECT_EQ(ageText(now - each.elapsed, now), each.text) << each.elapsed;
    }
}

TEST(AgeText, TheEndsOfSixtyFourBitsSaturateInsteadOfOverflowing) {
    constexpr int64_t lowest = std::numeric_limits<int64_t>::min();
    constexpr int64_t highest = std::numeric_limits<int64_t>::max();
    const QString mostYears = counted("age_years", highest / 31'536'000'000);
    EXPECT_EQ(ageText(lowest, highest), mostYears);
    EXPECT_EQ(ageText(lowest, now), mostYears);
    EXPECT_EQ(ageText(highest, lowest), localized("age_now"));
    EXPECT_EQ(ageText(highest, now), localized("age_now"));
    EXPECT_EQ(ageText(lowest, lowest), localized("age_now"));
}

TEST(AgeText, ADateCountsInMillisecondsTruncated) {
    using namespace std::chrono;
    const system_clock::time_point fraction{
        duration_cast<system_clock::duration>(duration<double>(1'700'000'000.0009))};
    EXPECT_EQ(ageText(now - 60'000, fraction), counted("age_minutes", 1));
    EXPECT_EQ(ageText(now - 59'999, fraction), localized("age_now"));
}

} // namespace
} // namespace orvi
