// Contour bytes for a grid named by the first two bytes: decoding refuses or gives a mask of the
// grid's size, and a mask the encoder accepts decodes back to itself.
#include "OrviCore/Wire/FillContours.h"
#include "fuzz/support/FuzzCheck.h"

using namespace orvi;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) {
        return 0;
    }
    // Small grids mostly, so the fuzzer explores shapes rather than sizes; 255 stands for 1536.
    const int64_t width = data[0] == 255 ? 1536 : data[0] % 64 + 1;
    const int64_t height = data[1] == 255 ? 1536 : data[1] % 64 + 1;
    const std::span<const uint8_t> bytes(data + 2, size - 2);
    const auto mask = FillContours::decode(bytes, width, height);
    if (mask) {
        FUZZ_CHECK(mask->size() == static_cast<size_t>((width * height + 7) / 8));
        const auto encoded = FillContours::encode(*mask, width, height, false);
        if (encoded) {
            FUZZ_CHECK(FillContours::decode(*encoded, width, height) == mask);
        }
    }
    return 0;
}
