#include "OrviCore/Codecs/ExifOrientation.h"

#include <libexif/exif-data.h>

#include <cstring>
#include <vector>

namespace orvi {

namespace {

constexpr uint8_t exifHeader[6] = {'E', 'x', 'i', 'f', 0, 0};

} // namespace

int exifOrientation(std::span<const uint8_t> exif) {
    std::vector<uint8_t> block;
    if (exif.size() < sizeof exifHeader || std::memcmp(exif.data(), exifHeader, sizeof exifHeader) != 0) {
        // libexif finds the TIFF data only after the header.
        block.assign(exifHeader, exifHeader + sizeof exifHeader);
    }
    block.insert(block.end(), exif.begin(), exif.end());
    ExifData* data = exif_data_new_from_data(block.data(), static_cast<unsigned int>(block.size()));
    if (data == nullptr) {
        return 1;
    }
    int orientation = 1;
    if (ExifEntry* entry = exif_data_get_entry(data, EXIF_TAG_ORIENTATION);
        entry != nullptr && entry->format == EXIF_FORMAT_SHORT && entry->components >= 1 &&
        entry->size >= 2) {
        const int value = exif_get_short(entry->data, exif_data_get_byte_order(data));
        if (value >= 1 && value <= 8) {
            orientation = value;
        }
    }
    exif_data_unref(data);
    return orientation;
}

} // namespace orvi
