#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// Raw DEFLATE (no zlib header, no checksum) of a fill's geometry bytes, for the deflated geometry
// kind of live fills.
namespace orvi::FillGeometryCompression {

// None only when the encoder fails.
std::optional<std::vector<uint8_t>> deflate(std::span<const uint8_t> bytes);

// The decompressed bytes only when the stream is complete, every input byte was used and the
// result is exactly `expectedSize` bytes; never produces more than `expectedSize` + 1 bytes.
std::optional<std::vector<uint8_t>> inflate(std::span<const uint8_t> bytes, int64_t expectedSize);

} // namespace orvi::FillGeometryCompression
