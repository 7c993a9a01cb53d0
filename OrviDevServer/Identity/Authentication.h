#pragma once

#include "OrviDevServer/Routing/Router.h"

#include <optional>

namespace orvi::devserver {

// Checks who a request comes from, as its route's access asks, filling the call's identity and
// caller; the refusal when the check fails.
std::optional<HTTPResponse> authenticate(Access access, Call& call);

} // namespace orvi::devserver
