#pragma once

// A phone's camera photo and the least libjpeg does to decode and encode one, for the benches that
// set our media code beside the libraries alone.
#include "tests/OrviCore/Codecs/ImageTesting.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>

namespace orvi::bench {

constexpr int photoWidth = 4032;
constexpr int photoHeight = 3024;

// A JPEG of smooth shading under fine grain, like a camera's photo.
inline std::vector<uint8_t> shadedPhoto(int width, int height, int quality) {
    return testing::jpegBytes(
        width, height,
        [](int x, int y) {
            const uint32_t grain =
                ((static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u) *
                 2654435761u) >>
                28;
            const double shade = 0.5 + 0.5 * std::sin(x * 0.003) * std::cos(y * 0.002);
            const auto red = static_cast<uint8_t>(shade * 200 + grain);
            const auto green = static_cast<uint8_t>((1 - shade) * 180 + grain);
            const auto blue = static_cast<uint8_t>(90 + grain * 4);
            return 0xFF000000u | uint32_t{red} << 16 | uint32_t{green} << 8 | blue;
        },
        0, quality);
}

// A 4032 × 3024 JPEG at quality 90, like a phone photo.
inline const std::vector<uint8_t>& cameraPhoto() {
    static const std::vector<uint8_t> photo = shadedPhoto(photoWidth, photoHeight, 90);
    return photo;
}

// BGRX rows of a JPEG decoded at scale/8.
struct DecodedRows {
    std::vector<uint8_t> pixels;
    size_t stride = 0;
    int width = 0;
    int height = 0;
};

inline DecodedRows decodeJPEG(const std::vector<uint8_t>& jpeg, unsigned scale) {
    jpeg_decompress_struct in{};
    jpeg_error_mgr errors{};
    in.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&in);
    jpeg_mem_src(&in, jpeg.data(), jpeg.size());
    jpeg_read_header(&in, TRUE);
    in.scale_num = scale;
    in.scale_denom = 8;
    in.out_color_space = JCS_EXT_BGRX;
    jpeg_start_decompress(&in);
    DecodedRows rows{{}, in.output_width * 4, int(in.output_width), int(in.output_height)};
    rows.pixels.resize(rows.stride * in.output_height);
    while (in.output_scanline < in.output_height) {
        JSAMPROW row = rows.pixels.data() + in.output_scanline * rows.stride;
        jpeg_read_scanlines(&in, &row, 1);
    }
    jpeg_finish_decompress(&in);
    jpeg_destroy_decompress(&in);
    return rows;
}

// The top-left width × height of the rows at quality 90.
inline std::vector<uint8_t> encodeJPEG(const DecodedRows& rows, int width, int height) {
    jpeg_compress_struct out{};
    jpeg_error_mgr errors{};
    out.err = jpeg_std_error(&errors);
    jpeg_create_compress(&out);
    unsigned char* bytes = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&out, &bytes, &size);
    out.image_width = JDIMENSION(width);
    out.image_height = JDIMENSION(height);
    out.input_components = 4;
    out.in_color_space = JCS_EXT_BGRX;
    jpeg_set_defaults(&out);
    jpeg_set_quality(&out, 90, TRUE);
    jpeg_start_compress(&out, TRUE);
    while (out.next_scanline < out.image_height) {
        JSAMPROW row = const_cast<uint8_t*>(rows.pixels.data()) + out.next_scanline * rows.stride;
        jpeg_write_scanlines(&out, &row, 1);
    }
    jpeg_finish_compress(&out);
    jpeg_destroy_compress(&out);
    std::vector<uint8_t> jpeg(bytes, bytes + size);
    std::free(bytes);
    return jpeg;
}

} // namespace orvi::bench
