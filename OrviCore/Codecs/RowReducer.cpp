#include "OrviCore/Codecs/RowReducer.h"

#include "OrviCore/Codecs/ImageHeader.h"

#include <algorithm>
#include <bit>

namespace orvi {

static_assert(std::endian::native == std::endian::little,
              "rows are handed over in Cairo's little-endian byte order");

std::optional<RowReducer> RowReducer::make(int64_t width, int64_t height, Block block, PixelFormat format) {
    const auto valid = [](int factor) { return factor >= 1 && factor <= maxFactor; };
    if (width < 1 || height < 1 || !valid(block.across) || !valid(block.down)) {
        return std::nullopt;
    }
    const int64_t reducedWidth = reduced(width, block.across);
    const int64_t reducedHeight = reduced(height, block.down);
    if (reducedWidth > maxDecodedPixels / reducedHeight) {
        return std::nullopt;
    }
    std::optional<PixelSurface> surface =
        PixelSurface::make(static_cast<int>(reducedWidth), static_cast<int>(reducedHeight), format);
    if (!surface) {
        return std::nullopt;
    }
    return RowReducer(std::move(*surface), width, height, block);
}

RowReducer::Block RowReducer::blockFor(int64_t width, int64_t height, int64_t minWidth, int64_t minHeight) {
    const auto factor = [](int64_t length, int64_t least) {
        return static_cast<int>(std::clamp<int64_t>(length / std::max<int64_t>(least, 1), 1, maxFactor));
    };
    return {factor(width, minWidth), factor(height, minHeight)};
}

RowReducer::RowReducer(PixelSurface surface, int64_t width, int64_t height, Block block)
    : surface_(std::move(surface)), width_(width), height_(height), block_(block) {
    if (reducing()) {
        scratch_.resize(static_cast<size_t>(width_) * 4);
        sums_.assign(static_cast<size_t>(surface_.width()) * 4, 0);
    }
}

std::span<uint8_t> RowReducer::nextRow() {
    if (!reducing()) {
        const size_t stride = static_cast<size_t>(surface_.stride());
        return surface_.bytes().subspan(static_cast<size_t>(row_) * stride, static_cast<size_t>(width_) * 4);
    }
    return scratch_;
}

void RowReducer::commitRow() {
    if (!reducing()) {
        ++row_;
        return;
    }
    const uint8_t* pixel = scratch_.data();
    for (int64_t x = 0; x < width_; ++x, pixel += 4) {
        uint32_t* sum = &sums_[static_cast<size_t>(x / block_.across) * 4];
        sum[0] += pixel[0];
        sum[1] += pixel[1];
        sum[2] += pixel[2];
        sum[3] += pixel[3];
    }
    ++row_;
    if (row_ % block_.down == 0 || row_ == height_) {
        writeBlockRow();
    }
}

void RowReducer::writeBlockRow() {
    const int64_t blockRows = row_ % block_.down == 0 ? block_.down : row_ % block_.down;
    const int64_t y = (row_ - 1) / block_.down;
    uint8_t* out = surface_.bytes().data() + static_cast<size_t>(y) * static_cast<size_t>(surface_.stride());
    for (int64_t x = 0; x < surface_.width(); ++x) {
        const int64_t blockColumns = std::min<int64_t>(block_.across, width_ - x * block_.across);
        const uint32_t count = static_cast<uint32_t>(blockRows * blockColumns);
        uint32_t* sum = &sums_[static_cast<size_t>(x) * 4];
        for (int c = 0; c < 4; ++c) {
            out[x * 4 + c] = static_cast<uint8_t>((sum[c] + count / 2) / count);
            sum[c] = 0;
        }
    }
}

PixelSurface RowReducer::finish() && {
    surface_.markDirty();
    return std::move(surface_);
}

} // namespace orvi
