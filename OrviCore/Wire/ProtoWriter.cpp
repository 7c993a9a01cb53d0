#include "OrviCore/Wire/ProtoWriter.h"

#include <cstring>

namespace orvi {

void ProtoWriter::writeFixed32(uint32_t field, uint32_t value) {
    appendVarint(tagValue(field, ProtoWireType::fixed32));
    const uint8_t bytes[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                              static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
    data.insert(data.end(), bytes, bytes + 4);
}

void ProtoWriter::writeLengthDelimited(uint32_t field, const uint8_t* bytes, size_t size) {
    appendVarint(tagValue(field, ProtoWireType::lengthDelimited));
    appendVarint(size);
    data.insert(data.end(), bytes, bytes + size);
}

void ProtoWriter::widenLength(size_t lengthAt, size_t length) {
    uint8_t prefix[varint::maxBytes];
    const size_t count = varint::encode(prefix, length);
    data.insert(data.begin() + static_cast<std::ptrdiff_t>(lengthAt) + 1, count - 1, 0);
    std::memcpy(data.data() + lengthAt, prefix, count);
}

} // namespace orvi
