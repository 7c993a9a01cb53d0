#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

// Large bytes cross the live channel cut into numbered pieces of at most `pieceBytes` each.
namespace orvi::ByteChunks {

// How many pieces `bytes` bytes make: rounded up, 0 for none.
constexpr int64_t count(int64_t bytes, int64_t pieceBytes) {
    return bytes <= 0 ? 0 : (bytes + pieceBytes - 1) / pieceBytes;
}

// Piece `index`: from index × pieceBytes up to the next piece or the end.
inline std::span<const uint8_t> piece(std::span<const uint8_t> bytes, int64_t index, int64_t pieceBytes) {
    const size_t start = static_cast<size_t>(index * pieceBytes);
    return bytes.subspan(start, std::min(bytes.size() - start, static_cast<size_t>(pieceBytes)));
}

} // namespace orvi::ByteChunks
