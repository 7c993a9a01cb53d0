#pragma once

#include "OrviCore/Live/SessionCanvas.h"
#include "OrviCore/Wire/LiveWireEnvelope.h"

#include <cstdint>
#include <set>
#include <string>

// What the engine hears from proven peers and hands on to the app.
namespace orvi {

// A peer's announcement that the room committed these marks and comments.
struct RoomCommit {
    PeerIdentity by;
    std::set<std::string> markIds;
    std::set<std::string> commentIds;
    friend bool operator==(const RoomCommit&, const RoomCommit&) = default;
};

struct IncomingIdeaRoll {
    std::string audience;
    int64_t index = 0;
    friend bool operator==(const IncomingIdeaRoll&, const IncomingIdeaRoll&) = default;
};

struct IncomingLiveComment {
    PeerIdentity by;
    std::string roomId;
    std::string noteId;
    std::string commentId;
    std::string body;
    int64_t clientTimestampMillis = 0; // the sender's clock
    friend bool operator==(const IncomingLiveComment&, const IncomingLiveComment&) = default;
};

// An admitted envelope with the peer whose link carried it.
struct LiveInbound {
    PeerIdentity carrier;
    LiveWire::Envelope envelope;
};

} // namespace orvi
