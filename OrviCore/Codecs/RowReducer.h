#pragma once

#include "OrviCore/Render/PixelSurface.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace orvi {

// Takes a picture's rows top to bottom as premultiplied BGRA bytes (the memory of a Cairo ARGB32
// or RGB24 pixel on a little-endian machine) and keeps each block of across × down pixels as its
// average, so a large picture is reduced while it is decoded and never held whole. A block may be
// wider than it is tall (a long strip reduces along its length only). With factors of 1 the rows
// are written straight into the result.
class RowReducer {
  public:
    struct Block {
        int across = 1;
        int down = 1;
        friend bool operator==(const Block&, const Block&) = default;
    };
    // Channel sums of a block must fit 32 bits.
    static constexpr int maxFactor = 4096;

    // None for a block side outside 1...maxFactor, a reduced size above maxDecodedPixels, or when
    // the surface cannot be made.
    static std::optional<RowReducer> make(int64_t width, int64_t height, Block block, PixelFormat format);

    // The largest block, each side up to maxFactor, that keeps a width × height picture at least
    // minWidth × minHeight; 1 × 1 when it is no larger.
    static Block blockFor(int64_t width, int64_t height, int64_t minWidth, int64_t minHeight);
    // The reduced length of a side of `length` pixels by blocks of `factor`.
    static int64_t reduced(int64_t length, int factor) { return (length + factor - 1) / factor; }

    // Where the next row goes: width × 4 bytes to fill, then `commitRow`.
    std::span<uint8_t> nextRow();
    void commitRow();

    // The reduced picture, once every row has been committed.
    PixelSurface finish() &&;

  private:
    RowReducer(PixelSurface surface, int64_t width, int64_t height, Block block);
    bool reducing() const { return block_.across > 1 || block_.down > 1; }
    void writeBlockRow();

    PixelSurface surface_;
    int64_t width_;
    int64_t height_;
    Block block_;
    int64_t row_ = 0;
    std::vector<uint8_t> scratch_;
    std::vector<uint32_t> sums_; // four channel sums a reduced pixel, for the block row being read
};

} // namespace orvi
