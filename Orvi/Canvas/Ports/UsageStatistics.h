#pragma once

#include "OrviCore/Usage/UsageHistogram.h"

#include <cstdint>
#include <string_view>

namespace orvi {

// Where the app's daily usage records go: counters, gauges and histogram samples. The usage
// service implements it; failures stay with the service.
class UsageStatistics {
  public:
    virtual ~UsageStatistics() = default;

    // Adds `amount` to today's counter of `key`.
    virtual void increment(std::string_view key, int64_t amount) = 0;
    // Adds a sample to today's histogram; dropped while usage sharing is off.
    virtual void record(UsageHistogram histogram, int64_t value) = 0;
    // Sets today's gauge, keeping the larger of the stored and the new value.
    virtual void gauge(std::string_view key, int64_t value) = 0;
};

} // namespace orvi
