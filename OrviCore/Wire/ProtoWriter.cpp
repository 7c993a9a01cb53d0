#include "OrviCore/Wire/ProtoWriter.h"

#include <cstring>

namespace orvi {

namespace {

// Buffers kept for reuse by nested encodings on this thread; one per nesting level in use.
thread_local std::vector<std::vector<uint8_t>> scratchBuffers;

// A buffer that grew past this is freed rather than kept for the life of the thread.
constexpr size_t maxKeptScratchBytes = 1 << 20;

} // namespace

void ProtoWriter::writeFixed32(uint32_t field, uint32_t value) {
    uint8_t buffer[varint::maxBytes + 4];
    const size_t count = varint::encode(buffer, tagValue(field, ProtoWireType::fixed32));
    for (size_t i = 0; i < 4; ++i) {
        buffer[count + i] = static_cast<uint8_t>(value >> (8 * i));
    }
    data.insert(data.end(), buffer, buffer + count + 4);
}

void ProtoWriter::writeLengthDelimited(uint32_t field, const uint8_t* bytes, size_t size) {
    uint8_t buffer[2 * varint::maxBytes];
    size_t count = varint::encode(buffer, tagValue(field, ProtoWireType::lengthDelimited));
    count += varint::encode(buffer + count, size);
    const size_t start = data.size();
    data.resize(start + count + size);
    std::memcpy(data.data() + start, buffer, count);
    if (size != 0) {
        std::memcpy(data.data() + start + count, bytes, size);
    }
}

std::vector<uint8_t> ProtoWriter::takeScratch() {
    if (scratchBuffers.empty()) {
        return {};
    }
    std::vector<uint8_t> buffer = std::move(scratchBuffers.back());
    scratchBuffers.pop_back();
    buffer.clear();
    return buffer;
}

void ProtoWriter::returnScratch(std::vector<uint8_t> buffer) {
    if (buffer.capacity() <= maxKeptScratchBytes) {
        scratchBuffers.push_back(std::move(buffer));
    }
}

} // namespace orvi
