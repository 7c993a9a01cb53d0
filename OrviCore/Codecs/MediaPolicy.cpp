#include "OrviCore/Codecs/MediaPolicy.h"

#include "OrviCore/Codecs/ImageDecoder.h"

#include <cstring>

namespace orvi::MediaPolicy {

namespace {

constexpr uint8_t pngSignature[8] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};

bool startsWith(std::span<const uint8_t> bytes, size_t at, std::string_view tag) {
    return bytes.size() >= at + tag.size() && std::memcmp(bytes.data() + at, tag.data(), tag.size()) == 0;
}

bool withinByteLimit(std::span<const uint8_t> bytes, int64_t limit) {
    return !bytes.empty() && bytes.size() <= static_cast<uint64_t>(limit);
}

} // namespace

std::string_view rawValue(Kind kind) {
    switch (kind) {
    case Kind::webp:
        return "image/webp";
    case Kind::jpeg:
        return "image/jpeg";
    case Kind::png:
        return "image/png";
    }
    return {};
}

const std::vector<Kind>& allKinds() {
    static const std::vector<Kind> kinds{Kind::webp, Kind::jpeg, Kind::png};
    return kinds;
}

std::optional<Kind> kindFromRaw(std::string_view mimeType) {
    for (Kind candidate : allKinds()) {
        if (rawValue(candidate) == mimeType) {
            return candidate;
        }
    }
    return std::nullopt;
}

std::optional<Kind> kind(std::span<const uint8_t> bytes) {
    if (startsWith(bytes, 0, "RIFF") && startsWith(bytes, 8, "WEBP")) {
        return Kind::webp;
    }
    if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF) {
        return Kind::jpeg;
    }
    if (bytes.size() >= 8 && std::memcmp(bytes.data(), pngSignature, 8) == 0) {
        return Kind::png;
    }
    return std::nullopt;
}

std::optional<Dimensions> dimensions(std::span<const uint8_t> bytes) {
    const auto header = ImageDecoder::header(bytes);
    if (!header) {
        return std::nullopt;
    }
    return Dimensions{header->width, header->height};
}

std::expected<Kind, Violation> checkMedia(std::span<const uint8_t> bytes, std::optional<Kind> expected) {
    const auto recognised = kind(bytes);
    if (!recognised || (expected && *expected != *recognised)) {
        return std::unexpected(Violation::unsupportedType);
    }
    if (!withinByteLimit(bytes, maxMediaBytes)) {
        return std::unexpected(Violation::tooLarge);
    }
    const auto size = dimensions(bytes);
    const auto withinLimit = [](int64_t side) { return side >= 1 && side <= maxDimension; };
    if (!size || !withinLimit(size->width) || !withinLimit(size->height)) {
        return std::unexpected(Violation::invalidDimensions);
    }
    return *recognised;
}

std::expected<void, Violation> checkSticker(std::span<const uint8_t> bytes) {
    if (kind(bytes) != Kind::png) {
        return std::unexpected(Violation::unsupportedType);
    }
    if (!withinByteLimit(bytes, maxStickerBytes)) {
        return std::unexpected(Violation::tooLarge);
    }
    return {};
}

std::expected<void, Violation> checkDelta(int64_t size) {
    if (size < 1 || size > maxDeltaBytes) {
        return std::unexpected(Violation::tooLarge);
    }
    return {};
}

} // namespace orvi::MediaPolicy
