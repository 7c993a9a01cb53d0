#pragma once

#include "OrviCore/Live/SessionCanvas.h"
#include "OrviLive/LiveLinksLink.h"
#include "OrviLive/LiveOutputs.h"

#include <set>
#include <string>

namespace orvi::liveLinks {

// The canvas shared with the peers, as the host is told it: alone and named with the note it
// belongs to. Touched only by the engine's operations.
class SharedCanvas {
  public:
    // `lastViewedNoteId`, the note the canvas belongs to, is held by the engine.
    SharedCanvas(Outputs& outputs, const std::string& lastViewedNoteId)
        : outputs(outputs), lastViewedNoteId(lastViewedNoteId) {}

    // Replaces the canvas and sends it when it changed.
    void replace(SessionCanvas next);
    // Sends the canvas as it stands.
    void publish();
    void acknowledge(const std::set<std::string>& markIds);
    // Forgets the devices without a link.
    void forgetDeparted(const Links& links);

  private:
    Outputs& outputs;
    const std::string& lastViewedNoteId;
};

} // namespace orvi::liveLinks
