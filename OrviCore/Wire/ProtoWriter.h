#pragma once

#include "OrviCore/Wire/ProtoTag.h"
#include "OrviCore/Wire/Varint.h"

#include <bit>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace orvi {

// Appends protobuf-compatible fields to `data`; nothing is ever rewritten in place. The "IfSet"
// twins leave a field at its default out entirely.
class ProtoWriter {
  public:
    std::vector<uint8_t> data;

    void writeUInt32(uint32_t field, uint32_t value) { writeVarintField(field, value); }
    void writeUInt32IfSet(uint32_t field, uint32_t value) {
        if (value != 0) {
            writeUInt32(field, value);
        }
    }

    void writeUInt64(uint32_t field, uint64_t value) { writeVarintField(field, value); }
    void writeUInt64IfSet(uint32_t field, uint64_t value) {
        if (value != 0) {
            writeUInt64(field, value);
        }
    }

    void writeBool(uint32_t field, bool value) { writeVarintField(field, value ? 1 : 0); }
    void writeBoolIfSet(uint32_t field, bool value) {
        if (value) {
            writeBool(field, value);
        }
    }

    void writeFixed32(uint32_t field, uint32_t value);
    void writeFixed32IfSet(uint32_t field, uint32_t value) {
        if (value != 0) {
            writeFixed32(field, value);
        }
    }

    // The float's bit pattern; only +0.0 counts as unset, so -0.0 and NaN are written.
    void writeFloat(uint32_t field, float value) { writeFixed32(field, std::bit_cast<uint32_t>(value)); }
    void writeFloatIfSet(uint32_t field, float value) {
        writeFixed32IfSet(field, std::bit_cast<uint32_t>(value));
    }

    void writeString(uint32_t field, std::string_view value) {
        writeLengthDelimited(field, reinterpret_cast<const uint8_t*>(value.data()), value.size());
    }
    void writeStringIfSet(uint32_t field, std::string_view value) {
        if (!value.empty()) {
            writeString(field, value);
        }
    }

    void writeBytes(uint32_t field, std::span<const uint8_t> value) {
        writeLengthDelimited(field, value.data(), value.size());
    }
    void writeBytesIfSet(uint32_t field, std::span<const uint8_t> value) {
        if (!value.empty()) {
            writeBytes(field, value);
        }
    }

    // The nested message is encoded whole into a scratch writer of its own, then copied behind
    // its length; always written, also when its encoding is empty.
    template <class Message> void writeMessage(uint32_t field, const Message& message) {
        ProtoWriter nested;
        nested.data = takeScratch();
        message.encodeFields(nested);
        writeLengthDelimited(field, nested.data.data(), nested.data.size());
        returnScratch(std::move(nested.data));
    }

  private:
    void writeVarintField(uint32_t field, uint64_t value) {
        uint8_t buffer[2 * varint::maxBytes];
        size_t count = varint::encode(buffer, tagValue(field, ProtoWireType::varint));
        count += varint::encode(buffer + count, value);
        data.insert(data.end(), buffer, buffer + count);
    }

    void writeLengthDelimited(uint32_t field, const uint8_t* bytes, size_t size);

    static uint64_t tagValue(uint32_t field, ProtoWireType wireType) {
        return static_cast<uint64_t>(field) << 3 | static_cast<uint8_t>(wireType);
    }

    // Nested encodings reuse this thread's buffers instead of allocating one per message.
    static std::vector<uint8_t> takeScratch();
    static void returnScratch(std::vector<uint8_t> buffer);
};

} // namespace orvi
