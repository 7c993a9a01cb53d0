#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace orvi::PNGEncoder {

// PNG bytes of straight-alpha RGBA pixels (width × height × 4 bytes, rows top to bottom), or none
// for a size below 1, a buffer of the wrong length or a failure of the encoder.
std::optional<std::vector<uint8_t>> encode(std::span<const uint8_t> rgba, int width, int height);
// The same for opaque RGB pixels (width × height × 3 bytes), written without an alpha channel.
std::optional<std::vector<uint8_t>> encodeRGB(std::span<const uint8_t> rgb, int width, int height);

} // namespace orvi::PNGEncoder
