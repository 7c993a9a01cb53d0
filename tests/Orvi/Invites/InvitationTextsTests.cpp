#include "Orvi/DesignSystem/LinkExpiryText.h"
#include "Orvi/Domain/InvitationErrorKey.h"

#include <QLocale>
#include <gtest/gtest.h>

#include <limits>

using namespace orvi;

namespace {

constexpr int64_t hour = 3'600'000;
constexpr int64_t day = 86'400'000;

TEST(LinkExpiryText, CountsWholeHoursUnderADayAndWholeDaysFromOne) {
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(1'700'000'000'123, Qt::UTC);
    const struct {
        int64_t remaining;
        QString text;
    } cases[] = {
        {-day, "This link has expired"},
        {0, "This link has expired"},
        {1, "Hours left: 1"},
        {hour - 1, "Hours left: 1"},
        {2 * hour - 1, "Hours left: 1"},
        {2 * hour, "Hours left: 2"},
        {day - 1, "Hours left: 23"},
        {day, "Days left: 1"},
        {47 * hour, "Days left: 1"},
        {30 * day + hour, "Days left: 30"},
        {7 * day - 5'000, "Days left: 7"},
        {7 * day - hour + 1, "Days left: 7"},
        {7 * day - hour, "Days left: 6"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(linkExpiryText(now.toMSecsSinceEpoch() + c.remaining, now), c.text) << c.remaining;
    }
}

// A server's expiry is any 64-bit value: the difference to now must not wrap round.
TEST(LinkExpiryText, HoldsAtTheEndsOfTheRange) {
    constexpr int64_t lowest = std::numeric_limits<int64_t>::min();
    constexpr int64_t highest = std::numeric_limits<int64_t>::max();
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000, Qt::UTC);
    const QDateTime beforeEpoch = QDateTime::fromMSecsSinceEpoch(-1'000, Qt::UTC);
    EXPECT_EQ(linkExpiryText(lowest, now), "This link has expired");
    EXPECT_EQ(linkExpiryText(highest, now),
              "Days left: " + QLocale().toString((highest - now.toMSecsSinceEpoch()) / day));
    EXPECT_EQ(linkExpiryText(highest, beforeEpoch), "Days left: " + QLocale().toString(highest / day));
    EXPECT_EQ(linkExpiryText(lowest, beforeEpoch), "This link has expired");
}

TEST(InvitationErrorKey, NamesEachCaseAndOnlyTheStatusOfAServiceFailure) {
    const struct {
        DomainError error;
        QString key;
    } cases[] = {
        {DomainError::offline(), "invitation_error_offline"},
        {DomainError::storage(), "invitation_error_storage"},
        {DomainError::malformed(), "invitation_error_malformed"},
        {DomainError::unknown(), "invitation_error_unknown"},
        {DomainError::service(400), "invitation_error_invalid"},
        {DomainError::service(401, "INVITATION_EXPIRED"), "invitation_error_setup"},
        {DomainError::service(410), "invitation_error_expired"},
        {DomainError::service(404), "invitation_error_generic"},
        {DomainError::service(500, "INVALID_INVITATION"), "invitation_error_generic"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(invitationErrorKey(c.error), c.key) << c.key.toStdString();
    }
}

} // namespace
