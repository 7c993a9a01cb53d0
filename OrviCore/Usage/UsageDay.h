#pragma once

#include "OrviCore/Json/Json.h"
#include "OrviCore/Usage/UsageHistogram.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orvi {

// The usage statistics of one calendar day ("2026-12-15").
struct UsageDay {
    // Counter and gauge values never exceed this.
    static constexpr int64_t cap = 1'000'000'000'000'000;

    explicit UsageDay(std::string day = {}) : day(std::move(day)) {}

    std::string day;
    std::map<std::string, int64_t, std::less<>> counters;
    std::map<std::string, int64_t, std::less<>> gauges;
    std::map<std::string, std::vector<int64_t>, std::less<>> histograms;

    bool isEmpty() const { return counters.empty() && gauges.empty() && histograms.empty(); }

    // Adds to a counter, saturating at the cap.
    void count(std::string_view key, int64_t amount);
    // Keeps the larger of the stored and the given value, within 0 … cap.
    void gauge(std::string_view key, int64_t value);
    // Adds one to the bin the value falls into.
    void observe(UsageHistogram histogram, int64_t value);

    json::Value toJson() const;
    static json::Result<UsageDay> fromJson(const json::Value& value);

    friend bool operator==(const UsageDay&, const UsageDay&) = default;
};

} // namespace orvi
