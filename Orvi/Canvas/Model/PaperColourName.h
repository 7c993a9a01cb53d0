#pragma once

#include <cstdint>
#include <string_view>

namespace orvi {

// The localisation key that names a paper colour: one of the offered papers by its exact value,
// else "paper_custom".
std::string_view paperColourNameKey(uint32_t argb);

} // namespace orvi
