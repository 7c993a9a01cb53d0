#pragma once

#include "OrviCore/Live/LiveOperations.h"
#include "OrviCore/Wire/LiveWireEnvelope.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// Sticker placements and the pieces of their pictures onto live envelopes and back. The decoder
// clamps what a peer sends into values that are safe to draw and refuses what cannot be drawn.
namespace orvi::StickerCodec {

// The most picture bytes in one piece.
inline constexpr int64_t chunkBytes = 16384;

// `into` with only its payload replaced.
LiveWire::Envelope encode(const LiveStickerOperation& operation, LiveWire::Envelope into);
// The caller keeps index and count within 0 ... 2^32 − 1.
LiveWire::Envelope encode(const LiveImageChunk& chunk, LiveWire::Envelope into);

// The picture cut into pieces of `chunkBytes`, the last one shorter; none for no bytes.
std::vector<LiveImageChunk> chunks(const std::string& imageId, std::span<const uint8_t> bytes);

// A placement or withdrawal, or none. A placement needs its centre, its id, a finite positive width
// and aspect ratio, a finite rotation and centre, and a picture, a text or a shape; an empty text, an
// unknown shape and a frame that shows nothing are dropped, fonts, shape lines, corners and frame
// widths clamped.
std::optional<LiveStickerOperation> decode(const LiveWire::Envelope& envelope);

// A piece with a picture id; its index, count and size are judged where the picture is put together.
std::optional<LiveImageChunk> decodeChunk(const LiveWire::Envelope& envelope);

} // namespace orvi::StickerCodec
