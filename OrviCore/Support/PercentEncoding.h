#pragma once

#include <optional>
#include <string>
#include <string_view>

// Percent escapes of URL parts, byte by byte, with upper-case hex digits.
namespace orvi {

// Letters, digits and "-._~" (ASCII only, whatever the locale).
bool isUnreservedUrlByte(unsigned char byte);

// `text` with every byte that `keeps` refuses written as "%XX".
std::string percentEncoded(std::string_view text, bool (*keeps)(unsigned char) = isUnreservedUrlByte);

// `text` with its escapes read back; none for a "%" not followed by two hex digits. A form body
// (`plusIsSpace`) also reads "+" as a space.
std::optional<std::string> percentDecoded(std::string_view text, bool plusIsSpace = false);

} // namespace orvi
