#pragma once

#include <string_view>

namespace orvi {

// A canonical UUID in lower case: 8-4-4-4-12 hexadecimal digits.
bool isLowerCaseUuid(std::string_view text);

} // namespace orvi
