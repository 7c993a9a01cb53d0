#include "OrviCore/Wire/Varint.h"

namespace orvi::varint {

std::expected<uint64_t, Failure> readMultiByte(const uint8_t* bytes, int64_t& index, int64_t end) {
    uint64_t value = 0;
    for (int shift = 0; shift < 63; shift += 7) {
        if (index >= end) {
            return std::unexpected(Failure::truncated);
        }
        const uint8_t byte = bytes[index++];
        value |= static_cast<uint64_t>(byte & 0x7F) << shift;
        if (byte < 0x80) {
            return value;
        }
    }
    // The tenth byte holds bit 63 only and always ends the varint.
    if (index >= end) {
        return std::unexpected(Failure::truncated);
    }
    const uint8_t last = bytes[index++];
    if (last > 1) {
        return std::unexpected(Failure::malformed);
    }
    return value | static_cast<uint64_t>(last) << 63;
}

} // namespace orvi::varint
