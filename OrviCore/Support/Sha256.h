#pragma once

#include <array>
#include <cstdint>
#include <span>

// SHA-256 digests, for the hashes that peers and the server compare.
namespace orvi::Sha256 {

using Digest = std::array<uint8_t, 32>;

Digest digest(std::span<const uint8_t> bytes);

} // namespace orvi::Sha256
