#include "OrviWidgetExtension/OrviWidget/WidgetPicture.h"

#include "OrviCore/Codecs/ImageDecoder.h"
#include "OrviCore/Media/RevisionImages.h"

#include <QFile>
#include <QString>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <span>
#include <string>

namespace orvi {

namespace fs = std::filesystem;

std::optional<WidgetPicture> WidgetPicture::read(const fs::path& file) {
    std::error_code error;
    if (fs::symlink_status(file, error).type() != fs::file_type::regular ||
        fs::symlink_status(file.parent_path(), error).type() != fs::file_type::directory) {
        return std::nullopt;
    }
    std::ifstream stream(file, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
    if (!stream.good() && !stream.eof()) {
        return std::nullopt;
    }
    return decode(bytes);
}

std::optional<WidgetPicture> WidgetPicture::resource(std::string_view name) {
    QFile file(":/orvi-widget/Images/" + QString::fromUtf8(name.data(), qsizetype(name.size())));
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    return decode(file.readAll().toStdString());
}

std::optional<WidgetPicture> WidgetPicture::decode(std::string_view bytes) {
    const std::span<const uint8_t> data(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    const std::optional<ImageHeader> header = ImageDecoder::header(data);
    std::optional<PixelSurface> surface =
        header ? ImageDecoder::decode(data, header->width, header->height) : std::nullopt;
    if (!surface) {
        return std::nullopt;
    }
    // Cairo's ARGB32 rows are Qt's premultiplied ARGB32; its RGB24 rows Qt's RGB32 once their unused
    // top byte is opaque.
    const bool opaque = surface->format() != PixelFormat::argb32;
    QImage image(surface->width(), surface->height(),
                 opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
    const std::span<const uint8_t> rows = std::as_const(*surface).bytes();
    for (int y = 0; y < surface->height(); ++y) {
        auto* line = reinterpret_cast<uint32_t*>(image.scanLine(y));
        std::memcpy(line, rows.data() + size_t(y) * surface->stride(), size_t(surface->width()) * 4);
        if (opaque) {
            std::for_each(line, line + surface->width(), [](uint32_t& pixel) { pixel |= 0xFF000000u; });
        }
    }
    return WidgetPicture{std::move(image), RevisionImages::hasTransparentPixels(*surface)};
}

const std::optional<WidgetPicture>& LazyWidgetPicture::get() const {
    std::call_once(read_, [this] { picture_ = WidgetPicture::read(file_); });
    return picture_;
}

} // namespace orvi
