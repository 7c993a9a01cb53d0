#pragma once

#include "OrviCore/Wire/LiveWireEnvelope.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// The live-message protocol: its versions, how two peers agree on one, the size limits of a
// message, and the bytes of one data-channel message.
namespace orvi::LiveProtocol {

// The newest version this build speaks; the link layer stamps it on the envelopes it builds.
inline constexpr uint32_t version = 5;
// Every version this build can speak, newest first. Version 4 is the first to carry glitter
// colours in a stroke begin, version 5 the first to carry a brush recipe.
inline constexpr std::array<uint32_t, 4> supportedVersions{5, 4, 3, 2};
// Larger inbound messages are refused before they are parsed.
inline constexpr int64_t maxMessageBytes = 49152;
// The most points that one stroke-begin or stroke-points message may carry.
inline constexpr int64_t maxPointsPerFrame = 64;

// Whether `versions` holds at least one supported version.
bool negotiable(std::span<const uint32_t> versions);

// The first of `localVersions`, in their order, that is supported and among `peerVersions`.
std::optional<uint32_t> negotiatedVersion(std::span<const uint32_t> peerVersions,
                                          std::span<const uint32_t> localVersions);

// The envelope's bytes as it stands, with no size check.
std::vector<uint8_t> encode(const LiveWire::Envelope& envelope);

// The envelope's bytes with `protocolVersion` set to `version`, or none when a peer of that version
// cannot be sent it: an unsupported version, glitter colours before 4 or a brush recipe before 5.
std::optional<std::vector<uint8_t>> encodeForVersion(const LiveWire::Envelope& envelope, uint32_t version);

// The envelope, or none for more than `maxMessageBytes` bytes or bytes that do not decode.
std::optional<LiveWire::Envelope> decode(std::span<const uint8_t> bytes);

} // namespace orvi::LiveProtocol
