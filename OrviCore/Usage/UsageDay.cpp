#include "OrviCore/Usage/UsageDay.h"

#include "OrviCore/Support/Saturating.h"

#include <algorithm>

namespace orvi {

namespace {

template <class Map> auto& slot(Map& map, std::string_view key) {
    auto found = map.find(key);
    if (found == map.end()) {
        found = map.emplace(std::string(key), typename Map::mapped_type{}).first;
    }
    return found->second;
}

template <class Map> json::Value integerObject(const Map& map) {
    json::Value object = json::Value::object();
    for (const auto& [key, value] : map) {
        object[key] = value;
    }
    return object;
}

std::map<std::string, int64_t, std::less<>> readIntegers(const json::Reader& reader) {
    std::map<std::string, int64_t, std::less<>> read;
    for (const auto& [key, member] : reader.members()) {
        read.emplace(key, member.get<int64_t>());
    }
    return read;
}

} // namespace

void UsageDay::count(std::string_view key, int64_t amount) {
    auto& stored = slot(counters, key);
    stored = std::min(saturatingAdd(stored, amount), cap);
}

void UsageDay::gauge(std::string_view key, int64_t value) {
    auto& stored = slot(gauges, key);
    stored = std::clamp(std::max(stored, value), int64_t{0}, cap);
}

void UsageDay::observe(UsageHistogram histogram, int64_t value) {
    auto& counts = slot(histograms, rawValue(histogram));
    // A list read back shorter than the histogram grows to its full length rather than losing the value.
    const size_t bins = usageHistogram::bins(histogram);
    if (counts.size() < bins) {
        counts.resize(bins, 0);
    }
    auto& bin = counts[usageHistogram::binOf(histogram, value)];
    bin = saturatingAdd(bin, 1);
}

json::Value UsageDay::toJson() const {
    json::Value object;
    object["day"] = day;
    object["counters"] = integerObject(counters);
    object["gauges"] = integerObject(gauges);
    json::Value lists = json::Value::object();
    for (const auto& [key, counts] : histograms) {
        lists[key] = counts;
    }
    object["histograms"] = std::move(lists);
    return object;
}

json::Result<UsageDay> UsageDay::fromJson(const json::Value& value) {
    const json::Reader reader(value);
    UsageDay read{reader["day"].get<std::string>()};
    read.counters = readIntegers(reader["counters"]);
    read.gauges = readIntegers(reader["gauges"]);
    for (const auto& [key, member] : reader["histograms"].members()) {
        auto& counts = read.histograms[key];
        for (const auto& element : member.elements()) {
            counts.push_back(element.get<int64_t>());
        }
    }
    return reader.finish(std::move(read));
}

} // namespace orvi
