#include "Orvi/Conversations/CardArrivals.h"

#include <chrono>

namespace orvi {

CardArrivals::CardArrivals()
    : CardArrivals([] {
          return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
      }) {}

CardArrivals::CardArrivals(Clock now) : now_(std::move(now)) {}

std::optional<double> CardArrivals::nextDelay() {
    const double now = now_();
    if (!openedAt_) {
        openedAt_ = now;
    }
    if (now - *openedAt_ > window) {
        return std::nullopt;
    }
    const int64_t index = arrived_++;
    return static_cast<double>(index / 2) * step;
}

} // namespace orvi
