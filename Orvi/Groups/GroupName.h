#pragma once

#include <cstdint>
#include <string>

namespace orvi::GroupName {

// The longest name, in user-perceived characters.
inline constexpr int64_t maxLength = 80;

// The text without white space and line breaks at either end.
std::string trimmed(const std::string& name);
// More than the longest name once trimmed.
bool tooLong(const std::string& name);
// Not blank and not too long once trimmed.
bool usable(const std::string& name);

} // namespace orvi::GroupName
