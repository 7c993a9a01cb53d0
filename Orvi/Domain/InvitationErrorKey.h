#pragma once

#include "Orvi/Domain/DomainError.h"

#include <QString>

namespace orvi {

// The message key of an invitation flow's failure; of a service failure only the status counts.
QString invitationErrorKey(const DomainError& error);

} // namespace orvi
