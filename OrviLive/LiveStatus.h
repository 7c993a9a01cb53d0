#pragma once

#include "OrviLive/LiveDiagnostics.h"
#include "OrviLive/LiveOutputs.h"

namespace orvi::liveLinks {

class Rooms;

// The connection's state as the host is told it: in the diagnostics and in who draws along. Touched
// only by the engine's operations.
class Status {
  public:
    Status(Outputs& outputs, Rooms& rooms) : outputs(outputs), rooms(rooms) {}

    // Tells the new state, unless it is the state already.
    void set(ConnectionState state);
    void fail(LiveFailure failure);

  private:
    Outputs& outputs;
    Rooms& rooms;
};

} // namespace orvi::liveLinks
