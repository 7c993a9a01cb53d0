#include "OrviCore/Codecs/PNGEncoder.h"

#include <png.h>

namespace orvi::PNGEncoder {

namespace {

std::optional<std::vector<uint8_t>> encoded(std::span<const uint8_t> pixels, int width, int height,
                                            png_uint_32 format, size_t channels) {
    if (width < 1 || height < 1 ||
        pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * channels) {
        return std::nullopt;
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = format;
    // The first call only measures; the second writes into a buffer of that size.
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr)) {
        png_image_free(&image);
        return std::nullopt;
    }
    std::vector<uint8_t> bytes(size);
    if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, pixels.data(), 0, nullptr)) {
        png_image_free(&image);
        return std::nullopt;
    }
    bytes.resize(size);
    return bytes;
}

} // namespace

std::optional<std::vector<uint8_t>> encode(std::span<const uint8_t> rgba, int width, int height) {
    return encoded(rgba, width, height, PNG_FORMAT_RGBA, 4);
}

std::optional<std::vector<uint8_t>> encodeRGB(std::span<const uint8_t> rgb, int width, int height) {
    return encoded(rgb, width, height, PNG_FORMAT_RGB, 3);
}

} // namespace orvi::PNGEncoder
