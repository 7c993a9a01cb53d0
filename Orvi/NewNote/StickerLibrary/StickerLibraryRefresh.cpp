#include "Orvi/NewNote/StickerLibrary/StickerLibraryRefresh.h"

#include "Orvi/Concurrency/BootClockSleep.h"

namespace orvi {

StickerLibraryRefresh::StickerLibraryRefresh(StickerLibraryStore& library, Wait wait)
    : library_(library), wait_(wait ? std::move(wait) : Wait(bootClockSleep)) {}

StickerLibraryRefresh::~StickerLibraryRefresh() {
    if (task_) {
        task_->cancel();
    }
}

// Parameters, not captures, so that they live as long as the coroutine.
QCoro::Task<> StickerLibraryRefresh::refresh(StickerLibraryStore& library, Wait wait,
                                             std::shared_ptr<const TaskHandle> handle) {
    while (!handle->isCancelled()) {
        (void)co_await library.sync();
        if (handle->isCancelled()) {
            break;
        }
        auto token = handle->token();
        co_await wait(period, std::move(token));
    }
}

void StickerLibraryRefresh::appDidBecomeActive() {
    if (task_) {
        task_->cancel();
    }
    task_ = TaskHandle::start([this](std::shared_ptr<const TaskHandle> handle) {
        return refresh(library_, wait_, std::move(handle));
    });
}

void StickerLibraryRefresh::appDidEnterBackground() {
    if (task_) {
        task_->cancel();
        task_.reset();
    }
}

} // namespace orvi
