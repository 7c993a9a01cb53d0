#pragma once

#include <string>
#include <string_view>

namespace orvi {

// The SHA-256 of the bytes as 64 lower-case hexadecimal digits, as digests are sent and kept.
std::string sha256Hex(std::string_view bytes);

} // namespace orvi
