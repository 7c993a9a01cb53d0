#pragma once

#include <string_view>

namespace orvi {

// Whether the UTF-8 text is empty or holds only white space and line breaks (Unicode White_Space),
// that is whether trimming them leaves nothing. Invalid UTF-8 is not blank.
bool isBlankText(std::string_view text);

} // namespace orvi
