// A camera photo made into a background, beside libjpeg doing the least the same job needs.
#include "OrviCore/Media/MediaNormalizer.h"
#include "tests/OrviCore/Codecs/ImageTesting.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>

namespace {

using namespace orvi;

constexpr int photoWidth = 4032;
constexpr int photoHeight = 3024;

// A 4032 × 3024 JPEG at quality 90 with smooth shading and fine grain, like a phone photo.
const std::vector<uint8_t>& cameraPhoto() {
    static const std::vector<uint8_t> photo = testing::jpegBytes(
        photoWidth, photoHeight,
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
        0, 90);
    return photo;
}

void normalisedBackground(benchmark::State& state) {
    const std::vector<uint8_t>& photo = cameraPhoto();
    for (auto _ : state) {
        const auto background = MediaNormalizer::background(photo);
        if (!background || background->width != 2048) {
            state.SkipWithError("no background");
            return;
        }
        benchmark::DoNotOptimize(background->data.data());
    }
}

// libjpeg alone: the same scaled decode (5/8, the first eighth that keeps 2048 across), then the
// top-left 2048 × 1536 of it encoded at quality 90. No resampling, no orientation, no checks.
void libjpegAlone(benchmark::State& state) {
    const std::vector<uint8_t>& photo = cameraPhoto();
    std::vector<uint8_t> pixels;
    for (auto _ : state) {
        jpeg_decompress_struct in{};
        jpeg_error_mgr inErrors{};
        in.err = jpeg_std_error(&inErrors);
        jpeg_create_decompress(&in);
        jpeg_mem_src(&in, photo.data(), photo.size());
        jpeg_read_header(&in, TRUE);
        in.scale_num = 5;
        in.scale_denom = 8;
        in.out_color_space = JCS_EXT_BGRX;
        jpeg_start_decompress(&in);
        const size_t stride = in.output_width * 4;
        pixels.resize(stride * in.output_height);
        while (in.output_scanline < in.output_height) {
            JSAMPROW row = pixels.data() + in.output_scanline * stride;
            jpeg_read_scanlines(&in, &row, 1);
        }
        jpeg_finish_decompress(&in);
        jpeg_destroy_decompress(&in);

        jpeg_compress_struct out{};
        jpeg_error_mgr outErrors{};
        out.err = jpeg_std_error(&outErrors);
        jpeg_create_compress(&out);
        unsigned char* bytes = nullptr;
        unsigned long size = 0;
        jpeg_mem_dest(&out, &bytes, &size);
        out.image_width = 2048;
        out.image_height = 1536;
        out.input_components = 4;
        out.in_color_space = JCS_EXT_BGRX;
        jpeg_set_defaults(&out);
        jpeg_set_quality(&out, 90, TRUE);
        jpeg_start_compress(&out, TRUE);
        while (out.next_scanline < out.image_height) {
            JSAMPROW row = pixels.data() + out.next_scanline * stride;
            jpeg_write_scanlines(&out, &row, 1);
        }
        jpeg_finish_compress(&out);
        jpeg_destroy_compress(&out);
        benchmark::DoNotOptimize(bytes);
        std::free(bytes);
    }
}

} // namespace

BENCHMARK(normalisedBackground)->Unit(benchmark::kMillisecond);
BENCHMARK(libjpegAlone)->Unit(benchmark::kMillisecond);
