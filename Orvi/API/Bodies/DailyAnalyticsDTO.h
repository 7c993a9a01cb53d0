#pragma once

#include "Orvi/API/Bodies/Body.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvi::api {

// One day of usage statistics, uploaded when the user shares them. Every member is required.
struct DailyAnalyticsDTO {
    int64_t schemaVersion = 1;
    std::string day{}; // "%04d-%02d-%02d"
    std::string platform = "IOS";
    std::string appVersion{};
    std::string osVersion{};
    std::map<std::string, int64_t> counters{};
    std::map<std::string, int64_t> gauges{};
    std::map<std::string, std::vector<int64_t>> histograms{};

    // A version text as it may be sent: characters other than ASCII letters, digits, ".", "_",
    // "+" and "-" become "_", the text is cut to 32 characters, and an empty or missing text
    // becomes "unknown".
    static std::string preparedVersion(std::optional<std::string_view> version);

    friend bool operator==(const DailyAnalyticsDTO&, const DailyAnalyticsDTO&) = default;
    template <class Self, class Visit> static void describe(Self& self, Visit& visit) {
        visit("schemaVersion", self.schemaVersion);
        visit("day", self.day);
        visit("platform", self.platform);
        visit("appVersion", self.appVersion);
        visit("osVersion", self.osVersion);
        visit("counters", self.counters);
        visit("gauges", self.gauges);
        visit("histograms", self.histograms);
    }
};

} // namespace orvi::api
