#include "OrviCore/Codecs/WebPDecoder.h"

#include "OrviCore/Codecs/ExifOrientation.h"
#include "OrviCore/Codecs/RowReducer.h"

#include <webp/decode.h>

#include <cstring>

namespace orvi::WebPDecoder {

namespace {

uint32_t littleEndian32(const uint8_t* bytes) {
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

// The payload of the RIFF container's "EXIF" chunk, empty when there is none.
std::span<const uint8_t> exifChunk(std::span<const uint8_t> bytes) {
    size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const uint32_t size = littleEndian32(bytes.data() + at + 4);
        const size_t payload = at + 8;
        if (size > bytes.size() - payload) {
            return {};
        }
        if (std::memcmp(bytes.data() + at, "EXIF", 4) == 0) {
            return bytes.subspan(payload, size);
        }
        at = payload + size + (size & 1);
    }
    return {};
}

} // namespace

std::optional<ImageHeader> header(std::span<const uint8_t> bytes) {
    WebPBitstreamFeatures features;
    if (WebPGetFeatures(bytes.data(), bytes.size(), &features) != VP8_STATUS_OK) {
        return std::nullopt;
    }
    const std::span<const uint8_t> exif = exifChunk(bytes);
    return ImageHeader{MediaPolicy::Kind::webp, features.width, features.height,
                       exif.empty() ? 1 : exifOrientation(exif)};
}

std::optional<PixelSurface> decode(std::span<const uint8_t> bytes, int64_t minWidth, int64_t minHeight) {
    WebPDecoderConfig config;
    if (WebPInitDecoderConfig(&config) == 0 ||
        WebPGetFeatures(bytes.data(), bytes.size(), &config.input) != VP8_STATUS_OK) {
        return std::nullopt;
    }
    const int64_t width = config.input.width;
    const int64_t height = config.input.height;
    if (width < 1 || height < 1 || width > maxDecodedPixels / height) {
        return std::nullopt;
    }
    const RowReducer::Block block = RowReducer::blockFor(width, height, minWidth, minHeight);
    const int scaledWidth = static_cast<int>(RowReducer::reduced(width, block.across));
    const int scaledHeight = static_cast<int>(RowReducer::reduced(height, block.down));
    const bool alpha = config.input.has_alpha != 0;
    std::optional<PixelSurface> surface =
        PixelSurface::make(scaledWidth, scaledHeight, alpha ? PixelFormat::argb32 : PixelFormat::rgb24);
    if (!surface) {
        return std::nullopt;
    }
    if (block != RowReducer::Block{}) {
        config.options.use_scaling = 1;
        config.options.scaled_width = scaledWidth;
        config.options.scaled_height = scaledHeight;
    }
    // Cairo's byte order on a little-endian machine, premultiplied when there is alpha.
    config.output.colorspace = alpha ? MODE_bgrA : MODE_BGRA;
    config.output.is_external_memory = 1;
    const std::span<uint8_t> memory = surface->bytes();
    config.output.u.RGBA.rgba = memory.data();
    config.output.u.RGBA.stride = surface->stride();
    config.output.u.RGBA.size = memory.size();
    const VP8StatusCode status = WebPDecode(bytes.data(), bytes.size(), &config);
    WebPFreeDecBuffer(&config.output);
    if (status != VP8_STATUS_OK) {
        return std::nullopt;
    }
    surface->markDirty();
    return surface;
}

} // namespace orvi::WebPDecoder
