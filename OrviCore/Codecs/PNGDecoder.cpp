#include "OrviCore/Codecs/PNGDecoder.h"

#include "OrviCore/Codecs/ExifOrientation.h"
#include "OrviCore/Codecs/PNGErrors.h"
#include "OrviCore/Codecs/RowReducer.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace orvi::PNGDecoder {

namespace {

struct Source {
    std::span<const uint8_t> bytes;
    size_t offset = 0;
};

void read(png_structp png, png_bytep into, png_size_t count) {
    auto* source = static_cast<Source*>(png_get_io_ptr(png));
    if (count > source->bytes.size() - source->offset) {
        png_error(png, "truncated");
    }
    std::memcpy(into, source->bytes.data() + source->offset, count);
    source->offset += count;
}

// A libpng reader over the bytes, freed with the object.
class Reader {
  public:
    explicit Reader(std::span<const uint8_t> bytes) : source_{bytes} {
        png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, failPNG, ignorePNGWarning);
        if (png_ != nullptr) {
            info_ = png_create_info_struct(png_);
        }
    }
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;
    ~Reader() { png_destroy_read_struct(&png_, info_ != nullptr ? &info_ : nullptr, nullptr); }

    bool valid() const { return png_ != nullptr && info_ != nullptr; }

    // Reads the chunks before the picture.
    bool readInfo() {
        if (setjmp(png_jmpbuf(png_)) != 0) {
            return false;
        }
        // Sizes are judged by the callers, so libpng's own limit must not refuse them first.
        png_set_user_limits(png_, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
        png_set_read_fn(png_, &source_, read);
        png_read_info(png_, info_);
        return true;
    }

    png_structp png() const { return png_; }
    png_infop info() const { return info_; }

  private:
    Source source_;
    png_structp png_ = nullptr;
    png_infop info_ = nullptr;
};

int orientation(png_structp png, png_infop info) {
    png_uint_32 length = 0;
    png_bytep exif = nullptr;
    if (png_get_eXIf_1(png, info, &length, &exif) == 0 || exif == nullptr) {
        return 1;
    }
    return exifOrientation({exif, length});
}

bool hasAlpha(png_structp png, png_infop info) {
    return (png_get_color_type(png, info) & PNG_COLOR_MASK_ALPHA) != 0 ||
           png_get_valid(png, info, PNG_INFO_tRNS) != 0;
}

// Every colour type to 8-bit BGRA, with opaque alpha where there is none; false when libpng fails
// or the rows do not come out four bytes a pixel.
bool requestBGRA(png_structp png, png_infop info, bool alpha, bool& interlaced) {
    if (setjmp(png_jmpbuf(png)) != 0) {
        return false;
    }
    png_set_expand(png);
    png_set_scale_16(png);
    png_set_gray_to_rgb(png);
    png_set_bgr(png);
    if (!alpha) {
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    }
    interlaced = png_set_interlace_handling(png) > 1;
    png_read_update_info(png, info);
    return png_get_rowbytes(png, info) == static_cast<size_t>(png_get_image_width(png, info)) * 4;
}

void premultiply(std::span<uint8_t> row) {
    for (size_t i = 0; i + 3 < row.size(); i += 4) {
        const unsigned alpha = row[i + 3];
        if (alpha != 255) {
            for (size_t c = i; c < i + 3; ++c) {
                row[c] = static_cast<uint8_t>((row[c] * alpha + 127) / 255);
            }
        }
    }
}

bool readRows(png_structp png, RowReducer& rows, png_uint_32 height) {
    if (setjmp(png_jmpbuf(png)) != 0) {
        return false;
    }
    for (png_uint_32 y = 0; y < height; ++y) {
        const std::span<uint8_t> row = rows.nextRow();
        png_read_row(png, row.data(), nullptr);
        premultiply(row);
        rows.commitRow();
    }
    png_read_end(png, nullptr);
    return true;
}

// Adam7 needs every row at once: rowPointers cover a whole picture.
bool readInterlaced(png_structp png, png_bytepp rowPointers) {
    if (setjmp(png_jmpbuf(png)) != 0) {
        return false;
    }
    png_read_image(png, rowPointers);
    png_read_end(png, nullptr);
    return true;
}

std::optional<PixelSurface> decodeInterlaced(png_structp png, int64_t width, int64_t height,
                                             PixelFormat format, RowReducer::Block block) {
    std::optional<RowReducer> whole = RowReducer::make(width, height, {}, format);
    if (!whole) {
        return std::nullopt;
    }
    PixelSurface picture = std::move(*whole).finish();
    const std::span<uint8_t> memory = picture.bytes();
    const size_t stride = static_cast<size_t>(picture.stride());
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    std::vector<png_bytep> rowPointers(static_cast<size_t>(height));
    for (size_t y = 0; y < rowPointers.size(); ++y) {
        rowPointers[y] = memory.data() + y * stride;
    }
    if (!readInterlaced(png, rowPointers.data())) {
        return std::nullopt;
    }
    for (png_bytep row : rowPointers) {
        premultiply({row, rowBytes});
    }
    picture.markDirty();
    if (block == RowReducer::Block{}) {
        return picture;
    }
    std::optional<RowReducer> rows = RowReducer::make(width, height, block, format);
    if (!rows) {
        return std::nullopt;
    }
    for (png_bytep source : rowPointers) {
        std::memcpy(rows->nextRow().data(), source, rowBytes);
        rows->commitRow();
    }
    return std::move(*rows).finish();
}

} // namespace

std::optional<ImageHeader> header(std::span<const uint8_t> bytes) {
    Reader reader(bytes);
    if (!reader.valid() || !reader.readInfo()) {
        return std::nullopt;
    }
    return ImageHeader{MediaPolicy::Kind::png, png_get_image_width(reader.png(), reader.info()),
                       png_get_image_height(reader.png(), reader.info()),
                       orientation(reader.png(), reader.info())};
}

std::optional<PixelSurface> decode(std::span<const uint8_t> bytes, int64_t minWidth, int64_t minHeight) {
    Reader reader(bytes);
    if (!reader.valid() || !reader.readInfo()) {
        return std::nullopt;
    }
    png_structp png = reader.png();
    png_infop info = reader.info();
    const int64_t width = png_get_image_width(png, info);
    const int64_t height = png_get_image_height(png, info);
    const bool alpha = hasAlpha(png, info);
    bool interlaced = false;
    if (!requestBGRA(png, info, alpha, interlaced)) {
        return std::nullopt;
    }
    const PixelFormat format = alpha ? PixelFormat::argb32 : PixelFormat::rgb24;
    const RowReducer::Block block = RowReducer::blockFor(width, height, minWidth, minHeight);
    if (interlaced) {
        return decodeInterlaced(png, width, height, format, block);
    }
    std::optional<RowReducer> rows = RowReducer::make(width, height, block, format);
    if (!rows || !readRows(png, *rows, static_cast<png_uint_32>(height))) {
        return std::nullopt;
    }
    return std::move(*rows).finish();
}

} // namespace orvi::PNGDecoder
