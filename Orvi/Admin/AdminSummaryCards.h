#pragma once

#include "Orvi/API/Bodies/AdminBodies.h"

#include <QStringList>

#include <cstdint>

class QWidget;

namespace orvi {

// The usage card's three lines: the days, who shares usage on which platform, and the sessions,
// whole hours in the app, drawings and strokes. A missing counter counts 0.
QStringList adminUsageLines(const api::UsageTotalsDTO& usage);

// The card with the number of accounts, read as one element "admin.counters".
QWidget* adminUsersCard(int64_t users);
// The card of the shared usage totals, read as one element "admin.usage".
QWidget* adminUsageCard(const api::UsageTotalsDTO& usage);

} // namespace orvi
