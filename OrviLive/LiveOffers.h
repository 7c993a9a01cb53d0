#pragma once

#include "OrviCore/Concurrency/Task.h"
#include "OrviCore/Live/LiveSession.h"
#include "OrviLive/LiveLinksPart.h"
#include "OrviLive/PeerTransport.h"

#include <memory>
#include <set>
#include <string>

namespace orvi::liveLinks {

class Link;
class Window;

// The offer rule and the descriptions sent: this device offers at once to those who were in the
// window before it and, after a grace, to later arrivals it precedes that have not offered.
class Offers : public Part {
  public:
    explicit Offers(LiveLinks& engine) : Part(engine) {}

    void considerOffering(const LiveMember& member, const std::shared_ptr<Window>& window, bool wasHereFirst);
    Task<void> offerIfStillSilent(LiveMember member, std::shared_ptr<Window> window);
    Task<void> offer(LiveMember member, LiveSession session);
    // Sends the link's local description once gathered, with the candidates it does not carry after
    // it; false when it could not be posted.
    Task<bool> sendLocalDescription(std::shared_ptr<Link> link, std::string sdp, LiveSession session,
                                    PeerDescription::Kind kind, std::string prefix);

    std::set<std::string> offered; // the devices an offer went to or came from in the session

  private:
    Task<void> delayedOffer(LiveMember member, std::shared_ptr<Window> window);
};

} // namespace orvi::liveLinks
