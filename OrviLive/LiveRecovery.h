#pragma once

#include "OrviCore/Concurrency/Task.h"
#include "OrviCore/Live/LiveSession.h"
#include "OrviLive/LiveLinksPart.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace orvi::liveLinks {

class Link;

// Getting links back: an ICE restart where the channel still stands, else a rebuild of the link,
// counted per peer, and what a change of network asks of every link.
class Recovery : public Part {
  public:
    explicit Recovery(LiveLinks& engine) : Part(engine) {}

    // The link's peer went silent or ICE gave up: restarts ICE, or rebuilds the link.
    Task<void> recover(std::shared_ptr<Link> link);
    // Offers a restart when this device precedes the peer, else asks the peer for one.
    Task<bool> restartIce(std::shared_ptr<Link> link);
    Task<bool> offerIceRestart(std::shared_ptr<Link> link);
    // Drops the link and connects to its peer anew, up to the rebuilds a peer is allowed.
    Task<void> rebuild(std::shared_ptr<Link> link);
    Task<void> networkChanged(bool available);
    // The peer proved itself again, or the session ended: its rebuilds start over.
    void forgetRebuilds(const std::string& deviceId) { rebuilds.erase(deviceId); }
    void forgetRebuilds() { rebuilds.clear(); }

  private:
    Task<void> askForRebuild(LiveMember peer, LiveSession session);

    std::map<std::string, int64_t> rebuilds; // device id, rebuilds since its peer last proved itself
};

} // namespace orvi::liveLinks
