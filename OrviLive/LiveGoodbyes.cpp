#include "OrviLive/LiveGoodbyes.h"

namespace orvi::liveLinks {

void Goodbyes::record(const std::string& sessionId, const std::string& deviceId, int64_t at) {
    std::map<std::string, int64_t> kept = bySession[sessionId];
    kept[deviceId] = at;
    bySession = {{sessionId, std::move(kept)}};
}

void Goodbyes::forget(const std::string& sessionId, const std::string& deviceId) {
    if (const auto session = bySession.find(sessionId); session != bySession.end()) {
        session->second.erase(deviceId);
    }
}

bool Goodbyes::has(const std::string& sessionId, const std::string& deviceId) const {
    const auto session = bySession.find(sessionId);
    return session != bySession.end() && session->second.contains(deviceId);
}

bool Goodbyes::predate(const Signal& signal, const std::string& sessionId) const {
    const auto session = bySession.find(sessionId);
    if (session == bySession.end()) {
        return false;
    }
    const auto goodbye = session->second.find(signal.fromDeviceId);
    return goodbye != session->second.end() && signal.createdAt < goodbye->second;
}

} // namespace orvi::liveLinks
