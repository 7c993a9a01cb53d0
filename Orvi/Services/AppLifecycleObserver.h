#pragma once

namespace orvi {

// A service that wants to hear that the app became active or went to the background.
class AppLifecycleObserver {
  public:
    virtual ~AppLifecycleObserver() = default;
    virtual void appDidBecomeActive() = 0;
    virtual void appDidEnterBackground() = 0;
};

} // namespace orvi
