#pragma once

#include "OrviCore/Concurrency/AsyncStream.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

namespace orvi {

// Fans every value sent out to any number of independent streams, each with its own buffering. A
// subscriber sees only values sent after it subscribed; one that stops listening leaves the table at
// the next send. Safe from any thread; values are yielded outside the lock.
template <class T> class Broadcast {
  public:
    using Buffering = typename AsyncStream<T>::Buffering;

    AsyncStream<T> stream(Buffering buffering) {
        auto [stream, continuation] = AsyncStream<T>::make(buffering);
        const std::lock_guard guard(lock_);
        subscribers_.emplace(++next_, std::move(continuation));
        return std::move(stream);
    }

    void send(const T& value) {
        std::vector<std::pair<uint64_t, typename AsyncStream<T>::Continuation>> targets;
        {
            const std::lock_guard guard(lock_);
            targets.assign(subscribers_.begin(), subscribers_.end());
        }
        std::vector<uint64_t> gone;
        for (const auto& [id, continuation] : targets) {
            if (!continuation.yield(value)) {
                gone.push_back(id);
            }
        }
        if (!gone.empty()) {
            const std::lock_guard guard(lock_);
            for (const uint64_t id : gone) {
                subscribers_.erase(id);
            }
        }
    }

    size_t subscriberCount() const {
        const std::lock_guard guard(lock_);
        return subscribers_.size();
    }

  private:
    mutable std::mutex lock_;
    uint64_t next_ = 0;
    std::map<uint64_t, typename AsyncStream<T>::Continuation> subscribers_;
};

} // namespace orvi
