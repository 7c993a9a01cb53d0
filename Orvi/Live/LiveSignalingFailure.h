#pragma once

#include "Orvi/API/APIError.h"
#include "OrviCore/Live/LiveSignalingError.h"

namespace orvi {

// How every failure of the live backend reaches the live links: offline stays offline, any 404 is
// not found, a sign-in the server no longer takes is signed out, other refusals keep their status
// and code, and the rest (unreadable answers and cancellations included) is other.
LiveSignalingError liveSignalingError(const APIError& failure);

} // namespace orvi
