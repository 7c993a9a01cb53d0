#pragma once

namespace orvi {

// How a service that queued work, or sees a reason to try again, asks for the outbox to drain.
class OutboxScheduling {
  public:
    virtual ~OutboxScheduling() = default;
    // Cheap and synchronous; never waits. Main thread.
    virtual void requestDrain() = 0;
};

} // namespace orvi
