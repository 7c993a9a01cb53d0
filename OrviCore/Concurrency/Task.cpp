#include "OrviCore/Concurrency/Task.h"

namespace orvi {

Job::~Job() {
    // Only a root that never ran can be left: a started root keeps the job alive.
    if (root_) {
        std::exchange(root_, {}).destroy();
    }
}

void Job::cancel() {
    if (cancelled_.exchange(true)) {
        return;
    }
    post([self = shared_from_this()] { self->destroyRoot(); });
}

void Job::resume(std::coroutine_handle<> handle, std::shared_ptr<const std::atomic<bool>> abandoned) {
    const std::shared_ptr<Executor> executor = executor_.lock();
    if (!executor) {
        // Nothing of the job runs again: its coroutines go where they wait, with all they hold,
        // rather than wait for ever.
        if (!isCancelled() && !(abandoned && abandoned->load())) {
            destroyRoot();
        }
        return;
    }
    executor->post([self = shared_from_this(), handle, abandoned = std::move(abandoned)] {
        if (self->isCancelled() || (abandoned && abandoned->load())) {
            return;
        }
        self->run(handle);
    });
}

void Job::post(Executor::Work work) {
    // An executor's last owner may be work it runs, so the job never holds it beyond this call.
    if (const std::shared_ptr<Executor> executor = executor_.lock()) {
        executor->post(std::move(work));
    }
}

void Job::rootReturned(std::exception_ptr exception) {
    exception_ = exception;
    finished_ = true;
}

void Job::run(std::coroutine_handle<> handle) {
    handle.resume();
    if (finished_ && root_) {
        destroyRoot();
        if (exception_) {
            // A task that throws is a fault of the program, reported where its executor runs.
            std::rethrow_exception(std::exchange(exception_, {}));
        }
    }
}

void Job::destroyRoot() {
    // The root frame holds the last reference to this job but one.
    const std::shared_ptr<Job> keep = shared_from_this();
    if (root_) {
        std::exchange(root_, {}).destroy();
    }
}

} // namespace orvi
