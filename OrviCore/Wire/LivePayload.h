#pragma once

#include "OrviCore/Wire/LiveWireEnvelope.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// Plain entry points for live envelopes, without the size and version checks of LiveProtocol.
namespace orvi::LivePayload {

inline constexpr uint32_t protocolVersion = 3;

std::vector<uint8_t> encode(const LiveWire::Envelope& envelope);

// None for bytes that do not decode; no other check is made.
std::optional<LiveWire::Envelope> decode(std::span<const uint8_t> bytes);

// Whether `versions` holds `protocolVersion` anywhere.
bool negotiable(std::span<const uint32_t> versions);

} // namespace orvi::LivePayload
