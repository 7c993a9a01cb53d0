#pragma once

#include "OrviCore/Codecs/MediaPolicy.h"

#include <cstdint>

namespace orvi {

// The most pixels a decoder holds at once: an 8192 × 8192 picture, the largest media accepted.
inline constexpr int64_t maxDecodedPixels = int64_t{1} << 26;

// What an image's header says, read without decoding a pixel.
struct ImageHeader {
    MediaPolicy::Kind kind;
    int64_t width; // as stored, before the orientation is applied
    int64_t height;
    int orientation = 1; // the EXIF orientation, 1...8; 1 when none is stored

    // Orientations 5 to 8 turn the picture by a quarter, so it shows with width and height swapped.
    bool turnsSideways() const { return orientation >= 5; }

    friend bool operator==(const ImageHeader&, const ImageHeader&) = default;
};

} // namespace orvi
