#include "OrviCore/Render/MediaPolicy.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>
#include <png.h>
#include <webp/decode.h>

namespace orvi::MediaPolicy {

namespace {

constexpr uint8_t pngSignature[8] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};

bool startsWith(std::span<const uint8_t> bytes, size_t at, std::string_view tag) {
    return bytes.size() >= at + tag.size() && std::memcmp(bytes.data() + at, tag.data(), tag.size()) == 0;
}

// libpng and libjpeg report errors through longjmp, so the readers below keep only plain values
// alive across their setjmp.
struct PngSource {
    std::span<const uint8_t> bytes;
    size_t offset = 0;
};

void readPng(png_structp png, png_bytep into, png_size_t count) {
    auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
    if (count > source->bytes.size() - source->offset) {
        png_error(png, "truncated");
    }
    std::memcpy(into, source->bytes.data() + source->offset, count);
    source->offset += count;
}

void ignorePngMessage(png_structp, png_const_charp) {}

void failPng(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}

std::optional<Dimensions> pngDimensions(std::span<const uint8_t> bytes) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, failPng, ignorePngMessage);
    if (png == nullptr) {
        return std::nullopt;
    }
    png_infop info = png_create_info_struct(png);
    PngSource source{bytes};
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    bool read = false;
    if (info != nullptr && setjmp(png_jmpbuf(png)) == 0) {
        // The size is judged by the caller, so the reader's own size limits must not refuse it.
        png_set_user_limits(png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
        png_set_read_fn(png, &source, readPng);
        png_read_info(png, info);
        width = png_get_image_width(png, info);
        height = png_get_image_height(png, info);
        read = true;
    }
    png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr);
    if (!read) {
        return std::nullopt;
    }
    return Dimensions{width, height};
}

struct JpegErrors {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

void failJpeg(j_common_ptr info) {
    std::longjmp(reinterpret_cast<JpegErrors*>(info->err)->jump, 1);
}

void ignoreJpegMessage(j_common_ptr, int) {}

std::optional<Dimensions> jpegDimensions(std::span<const uint8_t> bytes) {
    jpeg_decompress_struct info{};
    JpegErrors errors{};
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = failJpeg;
    errors.manager.emit_message = ignoreJpegMessage;
    JDIMENSION width = 0;
    JDIMENSION height = 0;
    bool read = false;
    if (setjmp(errors.jump) == 0) {
        jpeg_create_decompress(&info);
        jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
        if (jpeg_read_header(&info, TRUE) == JPEG_HEADER_OK) {
            width = info.image_width;
            height = info.image_height;
            read = true;
        }
    }
    jpeg_destroy_decompress(&info);
    if (!read) {
        return std::nullopt;
    }
    return Dimensions{width, height};
}

std::optional<Dimensions> webpDimensions(std::span<const uint8_t> bytes) {
    int width = 0;
    int height = 0;
    if (WebPGetInfo(bytes.data(), bytes.size(), &width, &height) == 0) {
        return std::nullopt;
    }
    return Dimensions{width, height};
}

bool withinByteLimit(std::span<const uint8_t> bytes, int64_t limit) {
    return !bytes.empty() && bytes.size() <= static_cast<uint64_t>(limit);
}

} // namespace

std::string_view rawValue(Kind kind) {
    switch (kind) {
    case Kind::webp:
        return "image/webp";
    case Kind::jpeg:
        return "image/jpeg";
    case Kind::png:
        return "image/png";
    }
    return {};
}

const std::vector<Kind>& allKinds() {
    static const std::vector<Kind> kinds{Kind::webp, Kind::jpeg, Kind::png};
    return kinds;
}

std::optional<Kind> kindFromRaw(std::string_view mimeType) {
    for (Kind candidate : allKinds()) {
        if (rawValue(candidate) == mimeType) {
            return candidate;
        }
    }
    return std::nullopt;
}

std::optional<Kind> kind(std::span<const uint8_t> bytes) {
    if (startsWith(bytes, 0, "RIFF") && startsWith(bytes, 8, "WEBP")) {
        return Kind::webp;
    }
    if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF) {
        return Kind::jpeg;
    }
    if (bytes.size() >= 8 && std::memcmp(bytes.data(), pngSignature, 8) == 0) {
        return Kind::png;
    }
    return std::nullopt;
}

std::optional<Dimensions> dimensions(std::span<const uint8_t> bytes) {
    const auto recognised = kind(bytes);
    if (!recognised) {
        return std::nullopt;
    }
    switch (*recognised) {
    case Kind::webp:
        return webpDimensions(bytes);
    case Kind::jpeg:
        return jpegDimensions(bytes);
    case Kind::png:
        return pngDimensions(bytes);
    }
    return std::nullopt;
}

std::expected<Kind, Violation> checkMedia(std::span<const uint8_t> bytes, std::optional<Kind> expected) {
    const auto recognised = kind(bytes);
    if (!recognised || (expected && *expected != *recognised)) {
        return std::unexpected(Violation::unsupportedType);
    }
    if (!withinByteLimit(bytes, maxMediaBytes)) {
        return std::unexpected(Violation::tooLarge);
    }
    const auto size = dimensions(bytes);
    const auto withinLimit = [](int64_t side) { return side >= 1 && side <= maxDimension; };
    if (!size || !withinLimit(size->width) || !withinLimit(size->height)) {
        return std::unexpected(Violation::invalidDimensions);
    }
    return *recognised;
}

std::expected<void, Violation> checkSticker(std::span<const uint8_t> bytes) {
    if (kind(bytes) != Kind::png) {
        return std::unexpected(Violation::unsupportedType);
    }
    if (!withinByteLimit(bytes, maxStickerBytes)) {
        return std::unexpected(Violation::tooLarge);
    }
    return {};
}

std::expected<void, Violation> checkDelta(int64_t size) {
    if (size < 1 || size > maxDeltaBytes) {
        return std::unexpected(Violation::tooLarge);
    }
    return {};
}

} // namespace orvi::MediaPolicy
