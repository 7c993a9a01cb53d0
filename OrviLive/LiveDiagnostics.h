#pragma once

#include "OrviCore/Live/PeerAuthentication.h"
#include "OrviCore/Live/SessionCanvas.h"
#include "OrviCore/Support/RawValues.h"

#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace orvi {

enum class ConnectionState { idle, signaling, connecting, authenticating, connected, failed };

template <> struct RawValues<ConnectionState> {
    static constexpr std::array<std::string_view, 6> values{"idle",           "signaling", "connecting",
                                                            "authenticating", "connected", "failed"};
};

// What ended a live attempt.
enum class LiveFailure {
    signallingUnavailable,
    iceUnavailable,
    relayUnreachable,
    peerNeverJoined,
    peerRefused,
    connectionLost
};

template <> struct RawValues<LiveFailure> {
    static constexpr std::array<std::string_view, 6> values{"signallingUnavailable", "iceUnavailable",
                                                            "relayUnreachable",      "peerNeverJoined",
                                                            "peerRefused",           "connectionLost"};
};

// A snapshot of the engine for the diagnostics screen.
struct LiveDiagnostics {
    static constexpr size_t logLimit = 60;

    ConnectionState state = ConnectionState::idle;
    std::optional<std::string> sessionId;
    int64_t peers = 0;
    std::vector<PeerIdentity> provenPeers;
    bool relayOnly = false;
    std::set<std::string> localCandidateTypes;
    std::set<std::string> remoteCandidateTypes;
    std::optional<std::string> selectedPath;
    std::optional<PeerRejection> rejection;
    std::optional<LiveFailure> failure;
    std::vector<std::string> unreachableServers;
    int64_t framesSent = 0;
    int64_t framesReceived = 0;
    std::optional<int64_t> startedAtMillis;
    std::optional<int64_t> connectedAtMillis;
    std::vector<std::string> log; // oldest first, at most logLimit lines

    std::optional<int64_t> connectMillis() const {
        if (!startedAtMillis || !connectedAtMillis) {
            return std::nullopt;
        }
        return *connectedAtMillis - *startedAtMillis;
    }

    // Appends a line, dropping the oldest beyond the limit.
    void appendLog(std::string line) {
        log.push_back(std::move(line));
        if (log.size() > logLimit) {
            log.erase(log.begin(), log.end() - logLimit);
        }
    }

    friend bool operator==(const LiveDiagnostics&, const LiveDiagnostics&) = default;
};

} // namespace orvi
