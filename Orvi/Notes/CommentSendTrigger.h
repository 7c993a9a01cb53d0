#pragma once

#include <functional>
#include <mutex>

namespace orvi {

// How a comment composer asks for a send without knowing the outbox: the container sets the action
// once the outbox's scheduler exists, and a fire before then does nothing.
class CommentSendTrigger {
  public:
    void setAction(std::function<void()> action) {
        const std::lock_guard guard(lock_);
        action_ = std::move(action);
    }

    // Runs the action outside the lock, so that it may fire again.
    void fire() {
        std::function<void()> action;
        {
            const std::lock_guard guard(lock_);
            action = action_;
        }
        if (action) {
            action();
        }
    }

  private:
    std::mutex lock_;
    std::function<void()> action_;
};

} // namespace orvi
