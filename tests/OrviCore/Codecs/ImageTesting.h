#pragma once

// Pictures written and read with the image libraries' own calls, so that what our code decodes is
// made, and what it encodes is checked, independently of it.

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <stdexcept>
#include <vector>

#include <jpeglib.h>
#include <libexif/exif-data.h>
#include <png.h>
#include <webp/decode.h>
#include <webp/encode.h>

namespace orvi::testing {

// Straight 0xAARRGGBB of the pixel at (x, y).
using Colours = std::function<uint32_t(int x, int y)>;

struct Decoded {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba; // straight, rows top to bottom

    uint32_t argb(int x, int y) const {
        const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
        return static_cast<uint32_t>(p[3]) << 24 | static_cast<uint32_t>(p[0]) << 16 |
               static_cast<uint32_t>(p[1]) << 8 | p[2];
    }
};

// An EXIF block carrying only the orientation, with its "Exif\0\0" header.
inline std::vector<uint8_t> exifBlock(int orientation) {
    ExifData* exif = exif_data_new();
    exif_data_set_byte_order(exif, EXIF_BYTE_ORDER_INTEL);
    ExifEntry* entry = exif_entry_new();
    exif_content_add_entry(exif->ifd[EXIF_IFD_0], entry);
    exif_entry_initialize(entry, EXIF_TAG_ORIENTATION);
    exif_set_short(entry->data, EXIF_BYTE_ORDER_INTEL, static_cast<ExifShort>(orientation));
    unsigned char* data = nullptr;
    unsigned int size = 0;
    exif_data_save_data(exif, &data, &size);
    std::vector<uint8_t> block(data, data + size);
    std::free(data);
    exif_entry_unref(entry);
    exif_data_unref(exif);
    return block;
}

struct JPEGTestErrors {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

inline void jumpOnJPEGError(j_common_ptr info) {
    std::longjmp(reinterpret_cast<JPEGTestErrors*>(info->err)->jump, 1);
}

// A JPEG of the colours (alpha ignored), with an EXIF orientation unless it is 0.
inline std::vector<uint8_t> jpegBytes(int width, int height, const Colours& colours, int orientation = 0,
                                      int quality = 95) {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &out, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    if (orientation != 0) {
        const std::vector<uint8_t> exif = exifBlock(orientation);
        jpeg_write_marker(&info, JPEG_APP0 + 1, exif.data(), static_cast<unsigned>(exif.size()));
    }
    std::vector<uint8_t> row(static_cast<size_t>(width) * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint32_t c = colours(x, y);
            row[x * 3] = static_cast<uint8_t>(c >> 16);
            row[x * 3 + 1] = static_cast<uint8_t>(c >> 8);
            row[x * 3 + 2] = static_cast<uint8_t>(c);
        }
        JSAMPROW pointer = row.data();
        jpeg_write_scanlines(&info, &pointer, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::vector<uint8_t> bytes(out, out + size);
    std::free(out);
    return bytes;
}

// Opaque pixels of a JPEG, or nothing (width 0) when libjpeg refuses it.
inline Decoded decodeJPEG(const std::vector<uint8_t>& bytes) {
    jpeg_decompress_struct info{};
    JPEGTestErrors errors{};
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = jumpOnJPEGError;
    Decoded decoded;
    if (setjmp(errors.jump) != 0) {
        jpeg_destroy_decompress(&info);
        return {};
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&info);
    decoded.width = static_cast<int>(info.output_width);
    decoded.height = static_cast<int>(info.output_height);
    decoded.rgba.resize(static_cast<size_t>(decoded.width) * decoded.height * 4);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = decoded.rgba.data() + static_cast<size_t>(info.output_scanline) * decoded.width * 4;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return decoded;
}

struct PNGOptions {
    int colourType = PNG_COLOR_TYPE_RGB_ALPHA; // RGB_ALPHA, RGB, GRAY (the red channel) or PALETTE
    int bitDepth = 8;                          // 8, or 16 for RGB_ALPHA and RGB
    bool interlaced = false;
    int orientation = 0; // an eXIf chunk unless 0
};

inline void appendPNG(png_structp png, png_bytep data, png_size_t size) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + size);
}

inline std::vector<uint8_t> pngBytes(int width, int height, const Colours& colours, PNGOptions options = {}) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    std::vector<uint8_t> out;
    png_set_write_fn(png, &out, appendPNG, nullptr);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height),
                 options.bitDepth, options.colourType,
                 options.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    std::map<uint32_t, uint8_t> paletteIndex;
    if (options.colourType == PNG_COLOR_TYPE_PALETTE) {
        std::vector<png_color> palette;
        std::vector<png_byte> alphas;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const uint32_t c = colours(x, y);
                if (paletteIndex.emplace(c, static_cast<uint8_t>(palette.size())).second) {
                    palette.push_back({static_cast<png_byte>(c >> 16), static_cast<png_byte>(c >> 8),
                                       static_cast<png_byte>(c)});
                    alphas.push_back(static_cast<png_byte>(c >> 24));
                }
            }
        }
        png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
        png_set_tRNS(png, info, alphas.data(), static_cast<int>(alphas.size()), nullptr);
    }
    std::vector<uint8_t> exif;
    if (options.orientation != 0) {
        exif = exifBlock(options.orientation);
        png_set_eXIf_1(png, info, static_cast<png_uint_32>(exif.size() - 6), exif.data() + 6);
    }
    png_write_info(png, info);
    const int channels = options.colourType == PNG_COLOR_TYPE_RGB_ALPHA ? 4
                         : options.colourType == PNG_COLOR_TYPE_RGB     ? 3
                                                                        : 1;
    const int bytesPerSample = options.bitDepth / 8;
    std::vector<std::vector<uint8_t>> rows(static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        std::vector<uint8_t>& row = rows[y];
        for (int x = 0; x < width; ++x) {
            const uint32_t c = colours(x, y);
            if (options.colourType == PNG_COLOR_TYPE_PALETTE) {
                row.push_back(paletteIndex.at(c));
                continue;
            }
            const uint8_t samples[4] = {static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8),
                                        static_cast<uint8_t>(c), static_cast<uint8_t>(c >> 24)};
            for (int s = 0; s < channels; ++s) {
                for (int b = 0; b < bytesPerSample; ++b) {
                    row.push_back(samples[s]);
                }
            }
        }
    }
    std::vector<png_bytep> pointers;
    for (std::vector<uint8_t>& row : rows) {
        pointers.push_back(row.data());
    }
    png_write_image(png, pointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// Straight RGBA of a PNG through libpng's simplified reader; width 0 when it refuses the bytes.
inline Decoded decodePNG(const std::vector<uint8_t>& bytes) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()) == 0) {
        return {};
    }
    image.format = PNG_FORMAT_RGBA;
    Decoded decoded{static_cast<int>(image.width), static_cast<int>(image.height), {}};
    decoded.rgba.resize(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, decoded.rgba.data(), 0, nullptr) == 0) {
        return {};
    }
    return decoded;
}

inline Decoded decodeWebP(const std::vector<uint8_t>& bytes) {
    Decoded decoded;
    uint8_t* pixels = WebPDecodeRGBA(bytes.data(), bytes.size(), &decoded.width, &decoded.height);
    if (pixels == nullptr) {
        return {};
    }
    decoded.rgba.assign(pixels, pixels + static_cast<size_t>(decoded.width) * decoded.height * 4);
    WebPFree(pixels);
    return decoded;
}

// A WebP of the colours through libwebp's simple calls.
inline std::vector<uint8_t> webpBytes(int width, int height, const Colours& colours, bool lossless) {
    std::vector<uint8_t> rgba;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint32_t c = colours(x, y);
            rgba.insert(rgba.end(), {static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8),
                                     static_cast<uint8_t>(c), static_cast<uint8_t>(c >> 24)});
        }
    }
    uint8_t* out = nullptr;
    const size_t size = lossless ? WebPEncodeLosslessRGBA(rgba.data(), width, height, width * 4, &out)
                                 : WebPEncodeRGBA(rgba.data(), width, height, width * 4, 90, &out);
    std::vector<uint8_t> bytes(out, out + size);
    WebPFree(out);
    return bytes;
}

// The WebP wrapped in an extended container that carries an EXIF orientation chunk.
inline std::vector<uint8_t> withExif(const std::vector<uint8_t>& webp, int width, int height,
                                     int orientation) {
    const auto little = [](std::vector<uint8_t>& bytes, uint32_t value, int count) {
        for (int i = 0; i < count; ++i) {
            bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
        }
    };
    std::vector<uint8_t> body{'W', 'E', 'B', 'P', 'V', 'P', '8', 'X'};
    little(body, 10, 4);
    body.insert(body.end(), {0x08, 0, 0, 0}); // the EXIF flag
    little(body, static_cast<uint32_t>(width - 1), 3);
    little(body, static_cast<uint32_t>(height - 1), 3);
    body.insert(body.end(), webp.begin() + 12, webp.end()); // the image chunk
    const std::vector<uint8_t> exif = exifBlock(orientation);
    body.insert(body.end(), {'E', 'X', 'I', 'F'});
    little(body, static_cast<uint32_t>(exif.size() - 6), 4);
    body.insert(body.end(), exif.begin() + 6, exif.end());
    if (body.size() % 2 == 1) {
        body.push_back(0);
    }
    std::vector<uint8_t> bytes{'R', 'I', 'F', 'F'};
    little(bytes, static_cast<uint32_t>(body.size()), 4);
    bytes.insert(bytes.end(), body.begin(), body.end());
    return bytes;
}

// Four quadrants, each its own opaque colour: a picture whose every turn and mirror looks different.
inline uint32_t quadrants(int x, int y, int width, int height) {
    const bool right = x >= width / 2;
    const bool bottom = y >= height / 2;
    if (!bottom) {
        return right ? 0xFF00FF00u : 0xFFFF0000u;
    }
    return right ? 0xFFFFFFFFu : 0xFF0000FFu;
}

} // namespace orvi::testing
