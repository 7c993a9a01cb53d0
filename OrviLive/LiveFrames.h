#pragma once

#include "OrviCore/Concurrency/Task.h"
#include "OrviCore/Wire/LiveWireEnvelope.h"
#include "OrviLive/LiveLinksPart.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace orvi::liveLinks {

class Link;

// The data-channel messages of the links, one at a time: the link's bookkeeping, the gate, the
// agreed version and the peer's capabilities, and the dispatch of what a message carries to the
// shared canvas, the proof, the rooms and the host.
class Frames : public Part {
  public:
    // Stores a sticker image received whole from a peer (image id, bytes).
    using StoreImage = std::function<Task<void>(std::string imageId, std::vector<uint8_t> bytes)>;

    explicit Frames(LiveLinks& engine) : Part(engine) {}

    void setStoreImage(StoreImage store) { storeImage = std::move(store); }
    // One message of the link, admitted by its gate and dispatched.
    Task<void> receiveFrame(std::vector<uint8_t> bytes, std::shared_ptr<Link> link);

  private:
    void receiveHello(const LiveWire::SessionHello& hello, const std::shared_ptr<Link>& link);
    template <class Operation>
    void apply(const Operation& operation, const Link& carrier, const LiveWire::Envelope& envelope);

    StoreImage storeImage;
};

} // namespace orvi::liveLinks
