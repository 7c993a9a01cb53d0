// Any bytes: reading a header and decoding never crash, and a decoded picture has the size the
// header and the long edge give.
#include "OrviCore/Codecs/ImageDecoder.h"
#include "OrviCore/Media/MediaNormalizer.h"
#include "fuzz/support/FuzzCheck.h"

using namespace orvi;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    const auto header = ImageDecoder::header(bytes);
    const auto picture = MediaNormalizer::upright(bytes, 64, false);
    if (picture) {
        FUZZ_CHECK(header.has_value());
        const bool sideways = header->turnsSideways();
        const auto expected = MediaNormalizer::targetSize(sideways ? header->height : header->width,
                                                          sideways ? header->width : header->height, 64);
        FUZZ_CHECK(picture->width() == expected.width && picture->height() == expected.height);
    }
    return 0;
}
