#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace orvi {

// The case of `cases` whose name, as `nameOf` gives it, is exactly `name`.
template <class E, size_t N, class NameOf>
std::optional<E> caseNamed(const std::array<E, N>& cases, std::string_view name, NameOf nameOf) {
    for (const E value : cases) {
        if (nameOf(value) == name) {
            return value;
        }
    }
    return std::nullopt;
}

} // namespace orvi
