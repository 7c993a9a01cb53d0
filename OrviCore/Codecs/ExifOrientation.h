#pragma once

#include <cstdint>
#include <span>

namespace orvi {

// The orientation tag of an EXIF block, 1...8; 1 when the block is unreadable or holds no valid
// tag. The block may start with the "Exif\0\0" header of a JPEG APP1 segment or with the TIFF
// header itself (PNG eXIf and WebP EXIF chunks).
int exifOrientation(std::span<const uint8_t> exif);

} // namespace orvi
