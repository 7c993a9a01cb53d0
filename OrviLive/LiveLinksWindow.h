#pragma once

#include "OrviCore/Live/LiveSession.h"
#include "OrviLive/Doorbell.h"
#include "OrviLive/LiveRuntime.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace orvi::liveLinks {

// The signalling window of one session: where its signal fetches stand, what was applied, and who
// was there. Touched only by the engine's operations.
class Window {
  public:
    Window(LiveSession session, int64_t cursor, const std::string& myDeviceId, LiveRuntime& runtime);

    const LiveSession session;
    int64_t cursor; // on the service's clock: signals created after it are fetched next
    std::vector<std::string> applied;
    std::set<std::string> appliedSet;
    std::set<std::string> arrivedWith; // members present when the window opened, this device left out
    std::map<std::string, LiveMember> knownMembers;
    bool peerSeen = false;
    bool roomOpen = false;
    std::set<std::string> lateOffers;
    bool invited = false;
    const std::shared_ptr<Doorbell> wake;     // polls again at once
    const std::shared_ptr<Doorbell> roomKick; // reconnects the room at once
};

} // namespace orvi::liveLinks
