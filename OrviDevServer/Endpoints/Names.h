#pragma once

#include <cstddef>
#include <string_view>

namespace orvi::devserver {

// A name people give themselves, their devices or their groups, which others are shown: 1 to
// `longest` characters (UTF-16 units, as the app counts them), no control character, and something
// to see once white space and invisible characters are set aside.
bool isName(std::string_view name, size_t longest = 80);

} // namespace orvi::devserver
