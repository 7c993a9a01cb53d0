#pragma once

#include "Orvi/Live/NetworkChanges.h"
#include "Orvi/Services/AppLifecycleObserver.h"
#include "OrviCore/Concurrency/Executor.h"
#include "OrviCore/Concurrency/Task.h"

#include <memory>

namespace orvi {

class LiveLinks;

// Tells the live links of the app's phases and of every change of the network path. Each call runs
// on the links' executor; the links and the executor outlive the watch. Main thread.
class LiveWatch : public AppLifecycleObserver {
  public:
    LiveWatch(LiveLinks& links, std::shared_ptr<Executor> executor, std::unique_ptr<NetworkChanges> network);
    ~LiveWatch() override;
    LiveWatch(const LiveWatch&) = delete;
    LiveWatch& operator=(const LiveWatch&) = delete;

    void appDidBecomeActive() override;
    void appDidEnterBackground() override;

  private:
    LiveLinks& links_;
    const std::shared_ptr<Executor> executor_;
    std::unique_ptr<NetworkChanges> network_;
    std::shared_ptr<Job> watching_;
};

} // namespace orvi
