#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace orvi {

// A well-formed DER P-256 signature of `message` by a key made for it and thrown away, which no
// device's published key verifies: the diagnostic answer of a device that pretends to be another.
std::optional<std::vector<uint8_t>> forgedSignature(std::span<const uint8_t> message);

} // namespace orvi
