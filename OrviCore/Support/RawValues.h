#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

// Enumerations stored by a text of their own ("ONE_BY_ONE", "friend"). Each specialises
// `RawValues<E>::values` with the texts in case order; the helpers below then read and write them.
namespace orvi {

template <class E> struct RawValues;

template <class E>
concept RawValued = requires {
    RawValues<E>::values.size();
};

template <RawValued E> constexpr std::string_view rawValue(E value) {
    return RawValues<E>::values[static_cast<size_t>(value)];
}

// The case whose text is exactly `raw` (case-sensitive), or none.
template <RawValued E> constexpr std::optional<E> fromRawValue(std::string_view raw) {
    const auto& values = RawValues<E>::values;
    const auto found = std::find(values.begin(), values.end(), raw);
    if (found == values.end()) {
        return std::nullopt;
    }
    return static_cast<E>(found - values.begin());
}

template <RawValued E> std::vector<E> allCases() {
    std::vector<E> cases;
    for (size_t index = 0; index < RawValues<E>::values.size(); ++index) {
        cases.push_back(static_cast<E>(index));
    }
    return cases;
}

} // namespace orvi
