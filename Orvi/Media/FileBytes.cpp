#include "Orvi/Media/FileBytes.h"

#include "OrviCore/Codecs/ImageDecoder.h"

#include <fstream>
#include <iterator>

namespace orvi {

std::optional<std::string> readFileBytes(const std::filesystem::path& file) {
    std::ifstream stream(file, std::ios::binary);
    if (!stream) {
        return std::nullopt;
    }
    std::string bytes((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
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
