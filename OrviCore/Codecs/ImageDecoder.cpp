#include "OrviCore/Codecs/ImageDecoder.h"

#include "OrviCore/Codecs/JPEGDecoder.h"
#include "OrviCore/Codecs/PNGDecoder.h"
#include "OrviCore/Codecs/WebPDecoder.h"

namespace orvi::ImageDecoder {

std::optional<ImageHeader> header(std::span<const uint8_t> bytes) {
    const auto kind = MediaPolicy::kind(bytes);
    if (!kind) {
        return std::nullopt;
    }
    switch (*kind) {
    case MediaPolicy::Kind::webp:
        return WebPDecoder::header(bytes);
    case MediaPolicy::Kind::jpeg:
        return JPEGDecoder::header(bytes);
    case MediaPolicy::Kind::png:
        return PNGDecoder::header(bytes);
    }
    return std::nullopt;
}

std::optional<PixelSurface> decode(std::span<const uint8_t> bytes, int64_t minWidth, int64_t minHeight) {
    const auto kind = MediaPolicy::kind(bytes);
    if (!kind) {
        return std::nullopt;
    }
    switch (*kind) {
    case MediaPolicy::Kind::webp:
        return WebPDecoder::decode(bytes, minWidth, minHeight);
    case MediaPolicy::Kind::jpeg:
        return JPEGDecoder::decode(bytes, minWidth, minHeight);
    case MediaPolicy::Kind::png:
        return PNGDecoder::decode(bytes, minWidth, minHeight);
    }
    return std::nullopt;
}

} // namespace orvi::ImageDecoder
