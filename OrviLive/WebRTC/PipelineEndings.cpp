#include "OrviLive/WebRTC/PipelineEndings.h"

namespace orvi {

void PipelineEndings::begin() {
    const std::lock_guard guard(lock_);
    ++running_;
}

void PipelineEndings::end() {
    // Told under the lock: the waiter may destroy this as soon as it has seen the count reach none.
    const std::lock_guard guard(lock_);
    if (--running_ == 0) {
        ended_.notify_all();
    }
}

void PipelineEndings::waitForAll() {
    std::unique_lock guard(lock_);
    ended_.wait(guard, [this] { return running_ == 0; });
}

} // namespace orvi
