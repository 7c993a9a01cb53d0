#pragma once

#include <algorithm>
#include <cstddef>

namespace orvi::devserver {

// What the connections of every port together may hold of request bodies and unsent answers, so
// that many greedy clients at once cannot take more of the server's memory than this. Used on the
// server's one thread.
class MemoryBudget {
  public:
    explicit MemoryBudget(size_t limit) : limit_(limit) {}

    // Whether `bytes` more fit; they are then held until given back.
    bool take(size_t bytes) {
        if (bytes > limit_ - held_) {
            return false;
        }
        held_ += bytes;
        return true;
    }
    void giveBack(size_t bytes) { held_ -= std::min(bytes, held_); }
    size_t held() const { return held_; }

  private:
    size_t limit_;
    size_t held_ = 0;
};

} // namespace orvi::devserver
