#pragma once

#include "OrviCore/Concurrency/Executor.h"

#include <memory>

namespace orvi {

// The app's main thread as the executor of core jobs: work posted from any thread runs there, in
// order, through the event loop; work posted once the application is gone is dropped.
class MainThreadExecutor : public Executor {
  public:
    void post(Work work) override;
    // One for the whole app, which outlives every job started on it.
    static const std::shared_ptr<Executor>& shared();
};

} // namespace orvi
