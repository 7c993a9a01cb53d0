#pragma once

#include "OrviCore/Concurrency/Task.h"
#include "OrviLive/LiveLinksSetup.h"

#include <string>

namespace orvi {

class LiveLinks;

namespace liveLinks {

// One concern of the link engine with the state it owns. The part reaches the engine's other parts
// through the engine; like them, it is touched only by the engine's operations, on the runtime's
// executor.
class Part {
  public:
    Part(const Part&) = delete;
    Part& operator=(const Part&) = delete;

  protected:
    explicit Part(LiveLinks& engine) : engine(engine) {}
    ~Part() = default;

    const Setup& setup() const;
    LiveRuntime& runtime() const { return *setup().runtime; }
    const LiveTiming& timing() const { return setup().timing; }
    void log(const std::string& line) const;
    // The running job was cancelled: checked after calls that may have ended the session meanwhile.
    static Task<bool> cancelled();

    LiveLinks& engine;
};

} // namespace liveLinks

} // namespace orvi
