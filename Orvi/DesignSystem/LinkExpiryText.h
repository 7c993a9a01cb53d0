#pragma once

#include <QDateTime>
#include <QString>

#include <cstdint>

namespace orvi {

// How long an invitation link still works, as of `now`: "link_expired", whole hours (at least one)
// under a day, else whole days. `expiresAt` is milliseconds since 1970 and comes from the server,
// so any 64-bit value is taken: one far in the past reads as expired, one far ahead as days.
QString linkExpiryText(int64_t expiresAt, const QDateTime& now);

} // namespace orvi
