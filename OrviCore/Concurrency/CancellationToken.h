#pragma once

#include <atomic>
#include <functional>
#include <memory>

namespace orvi {

// Long work polls `Cancelled` and gives up, leaving no trace, once it answers true.
using Cancelled = std::function<bool()>;

// The owner of a background task cancels it when the task is replaced or released; copies share
// one flag, so the task can hold a copy while the owner keeps its own.
class CancellationToken {
  public:
    void cancel() const { flag_->store(true, std::memory_order_relaxed); }
    bool isCancelled() const { return flag_->load(std::memory_order_relaxed); }
    Cancelled check() const {
        return [flag = flag_] { return flag->load(std::memory_order_relaxed); };
    }

  private:
    std::shared_ptr<std::atomic<bool>> flag_ = std::make_shared<std::atomic<bool>>(false);
};

inline const Cancelled neverCancelled = [] { return false; };

} // namespace orvi
