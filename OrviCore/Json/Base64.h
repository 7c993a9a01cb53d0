#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace orvi::base64 {

// Standard alphabet, "=" padding, no line breaks.
std::string encode(std::span<const uint8_t> bytes);

// The URL-safe alphabet ("-" and "_" for "+" and "/"), without padding.
std::string encodeURL(std::span<const uint8_t> bytes);

// Strict: only the standard alphabet with correct padding; anything else gives none.
std::optional<std::vector<uint8_t>> decode(std::string_view text);

} // namespace orvi::base64
