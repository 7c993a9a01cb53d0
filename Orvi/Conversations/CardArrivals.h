#pragma once

#include <cstdint>
#include <functional>
#include <optional>

namespace orvi {

// The staggered arrival of the cards a conversation screen shows at first: the cards shown within
// 0.4 s of the first one arrive in pairs, each pair 0.075 s after the one before; later cards are
// simply there. One per screen, shared by its cards. Main thread.
class CardArrivals {
  public:
    using Clock = std::function<double()>; // seconds

    static constexpr double window = 0.4;
    static constexpr double step = 0.075;

    // The system's uptime.
    CardArrivals();
    explicit CardArrivals(Clock now);

    // The delay of the next card to arrive, or none once the window has passed.
    std::optional<double> nextDelay();
    int64_t arrived() const { return arrived_; }

  private:
    Clock now_;
    std::optional<double> openedAt_;
    int64_t arrived_ = 0;
};

} // namespace orvi
