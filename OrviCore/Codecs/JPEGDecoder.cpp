#include "OrviCore/Codecs/JPEGDecoder.h"

#include "OrviCore/Codecs/ExifOrientation.h"
#include "OrviCore/Codecs/JPEGErrors.h"
#include "OrviCore/Codecs/RowReducer.h"

#include <cstring>

namespace orvi::JPEGDecoder {

namespace {

// libjpeg's own working memory (a progressive picture keeps all its coefficients) stops here.
constexpr long maxWorkingMemory = 512L << 20;

constexpr int app1 = JPEG_APP0 + 1;

// The scaled size libjpeg gives for num / 8.
int64_t scaled(int64_t side, int num) {
    return (side * num + 7) / 8;
}

// Opens the stream and reads its header; on failure the struct is destroyed already.
bool open(jpeg_decompress_struct& info, JPEGErrors& errors, std::span<const uint8_t> bytes, bool exif) {
    info.err = errors.install();
    if (setjmp(errors.jump) != 0) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    info.mem->max_memory_to_use = maxWorkingMemory;
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    if (exif) {
        jpeg_save_markers(&info, app1, 0xFFFF);
    }
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    return true;
}

int orientation(const jpeg_decompress_struct& info) {
    for (jpeg_saved_marker_ptr marker = info.marker_list; marker != nullptr; marker = marker->next) {
        if (marker->marker == app1 && marker->data_length >= 6 &&
            std::memcmp(marker->data, "Exif\0\0", 6) == 0) {
            return exifOrientation({marker->data, marker->data_length});
        }
    }
    return 1;
}

// Reads every row into the reducer; the struct is destroyed either way.
bool readRows(jpeg_decompress_struct& info, JPEGErrors& errors, RowReducer& rows) {
    if (setjmp(errors.jump) != 0) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_start_decompress(&info);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = rows.nextRow().data();
        jpeg_read_scanlines(&info, &row, 1);
        rows.commitRow();
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

} // namespace

std::optional<ImageHeader> header(std::span<const uint8_t> bytes) {
    jpeg_decompress_struct info{};
    JPEGErrors errors{};
    if (!open(info, errors, bytes, true)) {
        return std::nullopt;
    }
    const ImageHeader read{MediaPolicy::Kind::jpeg, info.image_width, info.image_height, orientation(info)};
    jpeg_destroy_decompress(&info);
    return read;
}

std::optional<PixelSurface> decode(std::span<const uint8_t> bytes, int64_t minWidth, int64_t minHeight) {
    jpeg_decompress_struct info{};
    JPEGErrors errors{};
    if (!open(info, errors, bytes, false)) {
        return std::nullopt;
    }
    const int64_t width = info.image_width;
    const int64_t height = info.image_height;
    int num = 1;
    while (num < 8 && (scaled(width, num) < minWidth || scaled(height, num) < minHeight)) {
        ++num;
    }
    info.scale_num = static_cast<unsigned>(num);
    info.scale_denom = 8;
    // Straight into Cairo's RGB24 byte order; grey and YCbCr pictures both convert to it.
    info.out_color_space = JCS_EXT_BGRX;
    const int64_t scaledWidth = scaled(width, num);
    const int64_t scaledHeight = scaled(height, num);
    std::optional<RowReducer> rows = RowReducer::make(
        scaledWidth, scaledHeight, RowReducer::blockFor(scaledWidth, scaledHeight, minWidth, minHeight),
        PixelFormat::rgb24);
    if (!rows) {
        jpeg_destroy_decompress(&info);
        return std::nullopt;
    }
    if (!readRows(info, errors, *rows)) {
        return std::nullopt;
    }
    return std::move(*rows).finish();
}

} // namespace orvi::JPEGDecoder
