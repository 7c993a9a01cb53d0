#pragma once

#include "Orvi/API/Bodies/IceServerBodies.h"

#include <cstdint>
#include <string>
#include <vector>

namespace orvi::devserver {

struct ServerContext;

// The ICE servers a device is to use until `expiresAt` (on the server's clock): none without a TURN
// server, else that server with credentials of its shared-secret scheme ("turnserver
// --use-auth-secret"), good until then, or for an hour when that is longer, by the real clock the
// TURN server keeps.
std::vector<api::IceServerDTO> iceServers(const ServerContext& server, const std::string& deviceId,
                                          int64_t expiresAt);

} // namespace orvi::devserver
