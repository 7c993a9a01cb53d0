#include "Orvi/API/Bodies/MediaBodies.h"

#include <algorithm>

namespace orvi::api {

namespace {

bool startsWith(std::span<const uint8_t> bytes, size_t offset, std::string_view signature) {
    return bytes.size() >= offset + signature.size() &&
           std::equal(signature.begin(), signature.end(), bytes.begin() + static_cast<ptrdiff_t>(offset),
                      [](char expected, uint8_t byte) { return static_cast<uint8_t>(expected) == byte; });
}

} // namespace

std::string_view CreateUploadRequestDTO::mimeTypeOf(std::span<const uint8_t> bytes) {
    if (bytes.size() >= 12 && startsWith(bytes, 0, "RIFF") && startsWith(bytes, 8, "WEBP")) {
        return "image/webp";
    }
    if (startsWith(bytes, 0, "\xFF\xD8\xFF")) {
        return "image/jpeg";
    }
    if (startsWith(bytes, 0, "\x89PNG\r\n\x1A\n")) {
        return "image/png";
    }
    return "image/jpeg";
}

} // namespace orvi::api
