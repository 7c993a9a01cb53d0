#pragma once

#include "OrviCore/Wire/LiveWireEnvelope.h"
#include "OrviLive/LiveLinksLink.h"
#include "OrviLive/LiveLinksRecords.h"
#include "OrviLive/LiveOutputs.h"
#include "OrviLive/LiveRuntime.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace orvi::liveLinks {

// Outgoing envelopes: stamped with the session, the note on screen, its room, the sender and the
// next sequence number, and sent in the link's version. Touched only by the engine's operations.
class Envelopes {
  public:
    // What the stamp reads of the engine, held by the engine.
    struct Reads {
        const Me& me;
        const std::optional<Current>& current;
        const std::string& sessionNoteId;      // the note the session serves
        const std::string& viewingNoteId;      // the note on screen
        const std::vector<uint32_t>& versions; // spoken by this build, preferred first
        LiveRuntime& runtime;
        // The room of the session's note; empty outside one.
        std::function<const std::string&()> roomId;
    };

    Envelopes(Reads reads, Outputs& outputs) : reads(std::move(reads)), outputs(outputs) {}

    // None without a session.
    std::optional<LiveWire::Envelope> make(std::optional<LiveWire::Envelope::OneOf_Payload> payload);
    // Stamps the payload and sends it on the link; false when it could not.
    bool send(LiveWire::Envelope::OneOf_Payload payload, Link& link);

    uint64_t sequence = 0; // the last number stamped

  private:
    Reads reads;
    Outputs& outputs;
};

} // namespace orvi::liveLinks
