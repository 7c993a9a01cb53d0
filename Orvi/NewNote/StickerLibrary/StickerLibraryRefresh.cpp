#include "Orvi/NewNote/StickerLibrary/StickerLibraryRefresh.h"

#include "Orvi/Concurrency/BootClockSleep.h"

namespace orvi {

StickerLibraryRefresh::StickerLibraryRefresh(StickerLibraryStore& library, Wait wait)
    : library_(library), wait_(wait ? std::move(wait) : Wait(bootClockSleep)) {}

QCoro::Task<> StickerLibraryRefresh::refresh(CancellationToken token) {
    while (!token.isCancelled()) {
        (void)co_await library_.sync();
        if (token.isCancelled()) {
            break;
        }
        auto waiting = token;
        co_await wait_(period, std::move(waiting));
    }
}

void StickerLibraryRefresh::appDidBecomeActive() {
    refreshes_.cancelAll();
    running_ = true;
    refreshes_.start(refresh(refreshes_.token()));
}

void StickerLibraryRefresh::appDidEnterBackground() {
    refreshes_.cancelAll();
    running_ = false;
}

} // namespace orvi
