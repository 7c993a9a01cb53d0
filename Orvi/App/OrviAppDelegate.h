#pragma once

#include "Orvi/App/AppContainer.h"

#include <memory>

namespace orvi {

class BackgroundTasks;

// The application delegate: it builds the app's one container from its copy of the launch
// configuration and keeps it for the life of the process.
class OrviAppDelegate {
  public:
    explicit OrviAppDelegate(LaunchConfiguration launch);

    AppContainer& container() const { return *container_; }

    // Launching finished: registers the background processing task of the outbox.
    void didFinishLaunching(BackgroundTasks& tasks);

    static constexpr const char* outboxTask = "app.orvi.outbox";

  private:
    std::unique_ptr<AppContainer> container_;
};

} // namespace orvi
