#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// A fill's packed mask as a lossless list of rectilinear contours, and back. Both ends of a
// revision or a live session must produce and accept the very same bytes.
//
// Bytes: a varint contour count, then per contour a varint corner count, a varint hole flag (1 for
// negative signed area), the first corner as two varints, and each further corner as zigzag
// varints of its move from the previous one (exactly one of dx, dy non-zero).
namespace orvi::FillContours {

inline constexpr int64_t maxGridSide = 1536;
inline constexpr int64_t maxContours = 125000;
inline constexpr int64_t maxCorners = 500000; // also the most edges the encoder traces
inline constexpr size_t maxEncodedBytes = 1048576;

// One unit side of a set cell facing an unset cell or the border, running clockwise around the
// cell on a grid whose y grows downward. Vertices are numbered x + y × (width + 1).
struct Edge {
    enum Direction : uint8_t { towardPlusX, towardPlusY, towardMinusX, towardMinusY };
    int32_t start = 0;
    int32_t end = 0;
    Direction direction = towardPlusX;
};

struct Point {
    int32_t x = 0;
    int32_t y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

// None for a grid outside 1…1536 a side, a mask of the wrong length, an empty mask, or a mask
// whose contours pass the limits; with `onlyIfSmaller`, also when the contours are not shorter
// than the mask.
std::optional<std::vector<uint8_t>> encode(std::span<const uint8_t> packedMask, int64_t width, int64_t height,
                                           bool onlyIfSmaller);

// The packed mask (one bit per cell, most significant bit first) that the contours fill even-odd,
// or none for malformed, inconsistent or oversized bytes or an empty result.
std::optional<std::vector<uint8_t>> decode(std::span<const uint8_t> bytes, int64_t width, int64_t height);

} // namespace orvi::FillContours

// The revision-format versions that writing fills, restyles and paint-over fills needs, and the
// test of whether a conversation's readers are new enough.
namespace orvi::FillOperationWriteGate {

inline constexpr int64_t requiredFormatVersion = 2;
inline constexpr int64_t styleFormatVersion = 3;
inline constexpr int64_t paintOverFormatVersion = 4;
inline constexpr int64_t readerVersion = 8;

// An unknown reader version never allows the write.
constexpr bool allowsWrite(std::optional<int64_t> minimumReaderVersion, int64_t needed) {
    return minimumReaderVersion.has_value() && *minimumReaderVersion >= needed;
}

} // namespace orvi::FillOperationWriteGate
