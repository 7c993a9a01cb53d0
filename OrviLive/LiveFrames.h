#pragma once

#include "OrviCore/Concurrency/Task.h"
#include "OrviCore/Wire/LiveWireEnvelope.h"
#include "OrviLive/LiveOutputs.h"
#include "OrviLive/LiveRuntime.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace orvi::liveLinks {

class Envelopes;
class Link;
class PeerLinks;
class Proof;
class Rooms;
class SharedCanvas;
class Status;

// The data-channel messages of the links, one at a time: the link's bookkeeping, the gate, the
// agreed version and the peer's capabilities, and the dispatch of what a message carries to the
// shared canvas, the proof, the rooms and the host. Touched only by the engine's operations.
class Frames {
  public:
    // What the frames work with: the links, the proof, the rooms, the shared canvas, the note on screen.
    struct Uses {
        LiveRuntime& runtime;
        const std::vector<uint32_t>& versions; // spoken by this build, preferred first
        PeerLinks& links;
        Proof& proof;
        Rooms& rooms;
        SharedCanvas& canvas;
        Envelopes& envelopes;
        Status& status;
        Outputs& outputs;
        const std::string& viewingNoteId;
    };

    // Stores a sticker image received whole from a peer (image id, bytes).
    using StoreImage = std::function<Task<void>(std::string imageId, std::vector<uint8_t> bytes)>;

    explicit Frames(Uses uses) : uses(uses) {}

    void setStoreImage(StoreImage store) { storeImage = std::move(store); }
    // One message of the link, admitted by its gate and dispatched.
    Task<void> receiveFrame(std::vector<uint8_t> bytes, std::shared_ptr<Link> link);

  private:
    void receiveHello(const LiveWire::SessionHello& hello, const std::shared_ptr<Link>& link);
    template <class Operation>
    void apply(const Operation& operation, const Link& carrier, const LiveWire::Envelope& envelope);
    void log(const std::string& line) { uses.outputs.log(line); }

    Uses uses;
    StoreImage storeImage;
};

} // namespace orvi::liveLinks
