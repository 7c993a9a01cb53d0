#pragma once

#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

// The limits on the media a note carries, and the checks uploads pass before they leave.
namespace orvi::MediaPolicy {

inline constexpr int64_t maxMediaBytes = 8388608;
inline constexpr int64_t maxStickerBytes = 2097152;
inline constexpr int64_t maxDeltaBytes = 2097152;
inline constexpr int64_t maxDimension = 8192;
inline constexpr int64_t maxStickersPerRevision = 32;
inline constexpr int64_t backgroundLongEdge = 2048;
inline constexpr int64_t backgroundJPEGQuality = 90;
inline constexpr int64_t stickerLongEdge = 1024;
inline constexpr int64_t stickerMinLongEdge = 256;
inline constexpr int64_t previewLongEdge = 1536;
inline constexpr int64_t previewWebPQuality = 85;

// The accepted image formats; the raw value is the MIME type.
enum class Kind { webp, jpeg, png };

std::string_view rawValue(Kind kind);
std::optional<Kind> kindFromRaw(std::string_view mimeType);
const std::vector<Kind>& allKinds();

enum class Violation {
    unsupportedType,   // not an accepted format, or not the one expected
    tooLarge,          // no bytes, or more than the limit
    invalidDimensions, // the pixel size is unreadable or outside 1...maxDimension
};

struct Dimensions {
    int64_t width;
    int64_t height;

    friend bool operator==(const Dimensions&, const Dimensions&) = default;
};

// The format, from the leading bytes alone.
std::optional<Kind> kind(std::span<const uint8_t> bytes);
// The pixel size from the image's header; the picture itself is never decoded.
std::optional<Dimensions> dimensions(std::span<const uint8_t> bytes);

std::expected<Kind, Violation> checkMedia(std::span<const uint8_t> bytes, std::optional<Kind> expected);
std::expected<void, Violation> checkSticker(std::span<const uint8_t> bytes);
std::expected<void, Violation> checkDelta(int64_t size);

} // namespace orvi::MediaPolicy
