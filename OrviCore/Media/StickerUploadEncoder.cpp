#include "OrviCore/Media/StickerUploadEncoder.h"

#include "OrviCore/Codecs/ImageDecoder.h"
#include "OrviCore/Codecs/MediaPixels.h"
#include "OrviCore/Codecs/WebPEncoder.h"

#include <optional>

namespace orvi::StickerUploadEncoder {

namespace {

bool anyTransparent(const std::vector<uint8_t>& rgba) {
    for (size_t alpha = 3; alpha < rgba.size(); alpha += 4) {
        if (rgba[alpha] < 255) {
            return true;
        }
    }
    return false;
}

std::optional<std::vector<uint8_t>> webp(std::span<const uint8_t> png) {
    const std::optional<ImageHeader> header = ImageDecoder::header(png);
    if (!header) {
        return std::nullopt;
    }
    const std::optional<PixelSurface> picture = ImageDecoder::decode(png, header->width, header->height);
    if (!picture) {
        return std::nullopt;
    }
    const std::optional<std::vector<uint8_t>> rgba =
        MediaPixels::imagePixels(picture->width(), picture->height(), *picture);
    if (!rgba) {
        return std::nullopt;
    }
    return anyTransparent(*rgba)
               ? WebPEncoder::encodeLossless(*rgba, picture->width(), picture->height())
               : WebPEncoder::encode(*rgba, picture->width(), picture->height(), photoQuality);
}

} // namespace

StickerUpload encode(std::span<const uint8_t> png) {
    std::optional<std::vector<uint8_t>> smaller = webp(png);
    if (smaller && smaller->size() < png.size()) {
        return {std::move(*smaller), std::string(MediaPolicy::rawValue(MediaPolicy::Kind::webp))};
    }
    return {std::vector<uint8_t>(png.begin(), png.end()),
            std::string(MediaPolicy::rawValue(MediaPolicy::Kind::png))};
}

} // namespace orvi::StickerUploadEncoder
