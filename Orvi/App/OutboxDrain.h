#pragma once

#include "Orvi/App/AppCoordinator.h"

namespace orvi {

class OutboxScheduler;

// Asks the outbox to drain each time the app comes to the front, so that sends left waiting while
// it was away go out without waiting for their back-off. Main thread; the scheduler outlives it.
class OutboxDrain : public AppLifecycleObserver {
  public:
    explicit OutboxDrain(OutboxScheduler& scheduler) : scheduler_(scheduler) {}

    void appDidBecomeActive() override;
    void appDidEnterBackground() override {}

  private:
    OutboxScheduler& scheduler_;
};

} // namespace orvi
