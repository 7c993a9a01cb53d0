#pragma once

#include "OrviCore/Live/LiveSession.h"

#include <optional>
#include <string>
#include <vector>

namespace orvi {

// The backend's ICE servers in the form webrtcbin takes: one STUN server, and TURN servers as URIs
// with their credentials inside. Those URIs are secrets: they are never logged.
struct IceServerUris {
    std::optional<std::string> stunServer; // the first STUN address; webrtcbin takes only one
    std::vector<std::string> turnServers;  // "turn(s)://user:pass@host:port?transport=…"
    std::vector<std::string> turnUrls;     // each TURN server's address as the backend gave it

    static IceServerUris from(const std::vector<LiveIceServer>& servers);
};

} // namespace orvi
