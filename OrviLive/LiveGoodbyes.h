#pragma once

#include "OrviCore/Live/LiveSignaling.h"

#include <cstdint>
#include <map>
#include <string>

namespace orvi::liveLinks {

// The goodbyes peers said in a session, with when: a peer that said goodbye is not offered to, and
// what it signalled before its goodbye is stale. Touched only by the engine's operations.
class Goodbyes {
  public:
    // The peer said goodbye at `at`: only the goodbyes of its session are worth keeping.
    void record(const std::string& sessionId, const std::string& deviceId, int64_t at);
    // The peer spoke again in the session: its goodbye no longer holds.
    void forget(const std::string& sessionId, const std::string& deviceId);
    bool has(const std::string& sessionId, const std::string& deviceId) const;
    // The signal was created before its sender said goodbye in the session.
    bool predate(const Signal& signal, const std::string& sessionId) const;

    std::map<std::string, std::map<std::string, int64_t>> bySession; // session id, device id, when
};

} // namespace orvi::liveLinks
