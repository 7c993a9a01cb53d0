#pragma once

#include "Orvi/Domain/Relationship.h"

#include <QDateTime>
#include <QString>

#include <cstdint>

namespace orvi {

// How many joined through a link: "links_not_used" for none, else "links_joined" with the number.
QString linkUsageText(int64_t acceptanceCount);
// "links_status" with the usage text, then how long the link still works as of `now`.
QString linkStatusText(const InvitationSummary& link, const QDateTime& now);

} // namespace orvi
