#pragma once

#include "OrviDevServer/Routing/Router.h"

namespace orvi::devserver {

// The routes below /control/: fault rules, the clock offset and device revocation.
void addControlEndpoints(Router& router);

} // namespace orvi::devserver
