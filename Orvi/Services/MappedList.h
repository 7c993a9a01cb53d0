#pragma once

#include <algorithm>
#include <iterator>
#include <vector>

namespace orvi {

// Every answer element as the app's record, in the answer's order.
template <class Record, class Body, class Mapping>
std::vector<Record> mappedList(const std::vector<Body>& bodies, Mapping mapping) {
    std::vector<Record> records;
    records.reserve(bodies.size());
    std::ranges::transform(bodies, std::back_inserter(records), mapping);
    return records;
}

} // namespace orvi
