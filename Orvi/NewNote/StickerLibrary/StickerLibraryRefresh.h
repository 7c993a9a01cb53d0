#pragma once

#include "Orvi/NewNote/StickerLibrary/StickerLibraryStore.h"
#include "Orvi/Services/AppLifecycleObserver.h"
#include "OrviPlatform/Concurrency/TaskScope.h"

#include <chrono>
#include <functional>
#include <memory>

namespace orvi {

// Keeps the sticker library in step while the app is in the foreground: a pass at once on every
// activation, then one each period after the last one ended; entering the background stops asking
// (a pass already running still ends). Main thread; the store outlives it.
class StickerLibraryRefresh : public AppLifecycleObserver {
  public:
    using Wait = std::function<QCoro::Task<void>(std::chrono::milliseconds, CancellationToken)>;
    static constexpr std::chrono::milliseconds period{30'000};

    // `wait` defaults to the boot clock, which keeps counting while the machine sleeps.
    explicit StickerLibraryRefresh(StickerLibraryStore& library, Wait wait = {});

    void appDidBecomeActive() override;
    void appDidEnterBackground() override;
    bool isRunning() const { return running_; }

  private:
    QCoro::Task<> refresh(CancellationToken token);

    StickerLibraryStore& library_;
    Wait wait_;
    bool running_ = false;
    // The refresh loop, replaced at each activation.
    TaskScope refreshes_;
};

} // namespace orvi
