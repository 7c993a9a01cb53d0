#pragma once

#include "OrviCore/Render/PixelSurface.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace orvi {

// A whole file's bytes; none when it cannot be opened or read.
std::optional<std::string> readFileBytes(const std::filesystem::path& file);

// The picture of a file at its stored size; null when it cannot be read or does not decode.
std::shared_ptr<const PixelSurface> decodedImageFile(const std::filesystem::path& file);

// Bytes held as text, as the codecs take them.
inline std::span<const uint8_t> byteSpan(std::string_view bytes) {
    return {reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()};
}

} // namespace orvi
