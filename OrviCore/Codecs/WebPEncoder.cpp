#include "OrviCore/Codecs/WebPEncoder.h"

#include "OrviCore/Codecs/MediaPixels.h"

#include <webp/encode.h>

namespace orvi::WebPEncoder {

namespace {

// libwebp hands the output over in pieces; they go straight into the result, so it is copied once.
int appendTo(const uint8_t* data, size_t size, const WebPPicture* picture) {
    auto* out = static_cast<std::vector<uint8_t>*>(picture->custom_ptr);
    out->insert(out->end(), data, data + size);
    return 1;
}

std::optional<std::vector<uint8_t>> encodeWith(const WebPConfig& config, std::span<const uint8_t> rgba,
                                               int width, int height) {
    if (width <= 0 || height <= 0 ||
        rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4 ||
        WebPValidateConfig(&config) == 0) {
        return std::nullopt;
    }
    WebPPicture picture;
    if (WebPPictureInit(&picture) == 0) {
        return std::nullopt;
    }
    // Lossless works on ARGB; lossy converts to YUV on import.
    picture.use_argb = config.lossless;
    picture.width = width;
    picture.height = height;
    std::vector<uint8_t> out;
    picture.writer = appendTo;
    picture.custom_ptr = &out;
    const bool encoded =
        WebPPictureImportRGBA(&picture, rgba.data(), width * 4) != 0 && WebPEncode(&config, &picture) != 0;
    WebPPictureFree(&picture);
    if (!encoded || out.empty()) {
        return std::nullopt;
    }
    return out;
}

} // namespace

std::optional<std::vector<uint8_t>> encode(std::span<const uint8_t> rgba, int width, int height,
                                           int quality) {
    WebPConfig config;
    if (quality < 0 || quality > 100 ||
        WebPConfigPreset(&config, WEBP_PRESET_DEFAULT, static_cast<float>(quality)) == 0) {
        return std::nullopt;
    }
    // The alpha plane is compressed on a second thread beside the colours, the same bytes in half
    // the time for a picture with transparency (a revision's overlay waits on it before its upload).
    config.thread_level = 1;
    return encodeWith(config, rgba, width, height);
}

std::optional<std::vector<uint8_t>> encode(const PixelSurface& image, int quality) {
    const auto rgba = MediaPixels::imagePixels(image.width(), image.height(), image);
    if (!rgba) {
        return std::nullopt;
    }
    return encode(*rgba, image.width(), image.height(), quality);
}

std::optional<std::vector<uint8_t>> encodeLossless(std::span<const uint8_t> rgba, int width, int height) {
    WebPConfig config;
    if (WebPConfigInit(&config) == 0) {
        return std::nullopt;
    }
    config.lossless = 1;
    config.exact = 1;
    return encodeWith(config, rgba, width, height);
}

} // namespace orvi::WebPEncoder
