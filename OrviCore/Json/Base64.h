#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace orvi::base64 {

// Standard alphabet, "=" padding, no line breaks.
std::string encode(std::span<const uint8_t> bytes);
// The length of `encode`'s text of that many bytes.
size_t encodedSize(size_t byteCount);
// Writes `encode`'s text into room for `encodedSize` characters at `out`; returns its end.
char* encodeInto(std::span<const uint8_t> bytes, char* out);

// The URL-safe alphabet ("-" and "_" for "+" and "/"), without padding.
std::string encodeURL(std::span<const uint8_t> bytes);

// Strict: only the standard alphabet with correct padding; anything else gives none.
std::optional<std::vector<uint8_t>> decode(std::string_view text);

} // namespace orvi::base64
