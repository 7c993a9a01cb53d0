#pragma once

#include <cstdint>
#include <functional>
#include <optional>

namespace orvi {

// The platform's help for sending after the app left the foreground: borrowed execution time, and
// a processing task that runs later with the network. Main thread.
class BackgroundOpportunities {
  public:
    using TimeID = uint64_t;

    virtual ~BackgroundOpportunities() = default;
    // None when the platform lends no time.
    virtual std::optional<TimeID> beginBackgroundTime(std::function<void()> expiration) = 0;
    virtual void endBackgroundTime(TimeID id) = 0;
    // A refusal is logged, nothing more.
    virtual void requestProcessingTime() = 0;
};

} // namespace orvi
