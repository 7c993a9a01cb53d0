#pragma once

#include "OrviCore/Live/LiveInvite.h"
#include "OrviCore/Live/LiveSession.h"
#include "OrviCore/Live/SessionCanvas.h"
#include "OrviLive/PeerTransport.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>

namespace orvi {

// The records the live engine is built from and speaks to its host with.
namespace liveLinks {

struct Me {
    std::string deviceId;
    std::string userId;
};

struct Current {
    LiveSession session;
    IceConfiguration ice;
    bool relayOnly = false; // the session's links use relay candidates only
    std::string conversationId;
    std::optional<std::string> noteId;
};

// The canvas of the room of one note, named with it: a follower of another note leaves it be.
struct NoteCanvas {
    std::string noteId;
    SessionCanvas canvas;
};

struct EnsureRequest {
    std::string conversationId;
    std::string noteId;
    friend bool operator==(const EnsureRequest&, const EnsureRequest&) = default;
};

// Marks a link made for a live invitation.
struct InviteLink {
    std::string inviteId;
    std::string negotiationId;
};

struct OutstandingInvite {
    std::string inviteId;
    int64_t expiresAtMillis = 0;
    std::string conversationId;
    std::string noteId;
};

struct PreparedInvite {
    LiveInviteBootstrap bootstrap;
    LiveSession session;
    IceConfiguration ice;
    std::shared_ptr<PeerTransport> transport;
};

struct UsageEvent {
    struct Path {
        bool relayed = false;
        friend bool operator==(const Path&, const Path&) = default;
    };
    struct ConnectedFor {
        int64_t seconds = 0;
        friend bool operator==(const ConnectedFor&, const ConnectedFor&) = default;
    };
    struct SessionStarted {
        friend bool operator==(const SessionStarted&, const SessionStarted&) = default;
    };
    struct PeerProved {
        friend bool operator==(const PeerProved&, const PeerProved&) = default;
    };
    struct Failed {
        friend bool operator==(const Failed&, const Failed&) = default;
    };
    std::variant<Path, ConnectedFor, SessionStarted, PeerProved, Failed> value;
    friend bool operator==(const UsageEvent&, const UsageEvent&) = default;
};

} // namespace liveLinks

} // namespace orvi
