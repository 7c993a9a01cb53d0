#include "OrviCore/Codecs/JPEGEncoder.h"

#include "OrviCore/Codecs/JPEGErrors.h"

#include <jerror.h>

#include <new>

namespace orvi::JPEGEncoder {

namespace {

constexpr size_t firstBuffer = 64 * 1024;

// Compressed bytes go straight into the result, which grows by doubling.
struct Destination {
    jpeg_destination_mgr manager;
    std::vector<uint8_t>* out;

    static Destination& of(j_compress_ptr info) { return *reinterpret_cast<Destination*>(info->dest); }

    static void start(j_compress_ptr info) {
        Destination& destination = of(info);
        destination.grow(info, firstBuffer);
        destination.manager.next_output_byte = destination.out->data();
        destination.manager.free_in_buffer = destination.out->size();
    }
    static boolean flush(j_compress_ptr info) {
        Destination& destination = of(info);
        const size_t used = destination.out->size();
        destination.grow(info, used * 2);
        destination.manager.next_output_byte = destination.out->data() + used;
        destination.manager.free_in_buffer = destination.out->size() - used;
        return TRUE;
    }
    static void finish(j_compress_ptr info) {
        Destination& destination = of(info);
        destination.out->resize(destination.out->size() - destination.manager.free_in_buffer);
    }

    void grow(j_compress_ptr info, size_t size) {
        try {
            out->resize(size);
        } catch (const std::bad_alloc&) {
            info->err->msg_code = JERR_OUT_OF_MEMORY;
            info->err->error_exit(reinterpret_cast<j_common_ptr>(info));
        }
    }
};

bool compress(const PixelSurface& image, int quality, std::vector<uint8_t>& out) {
    jpeg_compress_struct info{};
    JPEGErrors errors{};
    Destination destination{{}, &out};
    info.err = errors.install();
    if (setjmp(errors.jump) != 0) {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    destination.manager.init_destination = Destination::start;
    destination.manager.empty_output_buffer = Destination::flush;
    destination.manager.term_destination = Destination::finish;
    info.dest = &destination.manager;
    info.image_width = static_cast<JDIMENSION>(image.width());
    info.image_height = static_cast<JDIMENSION>(image.height());
    // Cairo's pixels on a little-endian machine, the alpha byte skipped.
    info.input_components = 4;
    info.in_color_space = JCS_EXT_BGRX;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    const std::span<const uint8_t> rows = image.bytes();
    const size_t stride = static_cast<size_t>(image.stride());
    while (info.next_scanline < info.image_height) {
        // libjpeg only reads the rows it is given.
        JSAMPROW row = const_cast<JSAMPROW>(rows.data() + info.next_scanline * stride);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

} // namespace

std::optional<std::vector<uint8_t>> encode(const PixelSurface& image, int quality) {
    if (image.format() == PixelFormat::a8 || quality < 1 || quality > 100) {
        return std::nullopt;
    }
    std::vector<uint8_t> out;
    if (!compress(image, quality, out)) {
        return std::nullopt;
    }
    return out;
}

} // namespace orvi::JPEGEncoder
