#include "Orvi/Media/FileBytes.h"

#include "OrviCore/Codecs/ImageDecoder.h"

#include <array>
#include <fstream>

namespace orvi {

std::optional<std::string> readFileBytes(const std::filesystem::path& file) {
    std::ifstream stream(file, std::ios::binary);
    if (!stream) {
        return std::nullopt;
    }
    // Read in large pieces into room made once: a character at a time, a photo took milliseconds.
    std::string bytes;
    std::error_code unknown;
    if (const auto size = std::filesystem::file_size(file, unknown); !unknown) {
        bytes.reserve(size);
    }
    std::array<char, 1 << 16> piece;
    while (stream.read(piece.data(), piece.size()) || stream.gcount() > 0) {
        bytes.append(piece.data(), static_cast<size_t>(stream.gcount()));
    }
    if (stream.bad()) {
        return std::nullopt;
    }
    return bytes;
}

std::shared_ptr<const PixelSurface> decodedImageFile(const std::filesystem::path& file) {
    const auto bytes = readFileBytes(file);
    const auto header = bytes ? ImageDecoder::header(byteSpan(*bytes)) : std::nullopt;
    auto image =
        header ? ImageDecoder::decode(byteSpan(*bytes), header->width, header->height) : std::nullopt;
    if (!image) {
        return nullptr;
    }
    return std::make_shared<const PixelSurface>(std::move(*image));
}

} // namespace orvi
