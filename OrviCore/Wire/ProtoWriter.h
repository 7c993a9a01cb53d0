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

    // Always written, also when the nested encoding is empty. The nested fields are appended in
    // place behind a one-byte length, which widens (moving the nested bytes once) only for a
    // message of 128 bytes or more: the bytes are those of encoding it apart and copying it behind
    // its length, without a buffer and a copy per nested message.
    template <class Message> void writeMessage(uint32_t field, const Message& message) {
        appendVarint(tagValue(field, ProtoWireType::lengthDelimited));
        const size_t lengthAt = data.size();
        data.push_back(0);
        message.encodeFields(*this);
        const size_t length = data.size() - lengthAt - 1;
        if (length < 0x80) {
            data[lengthAt] = static_cast<uint8_t>(length);
        } else {
            widenLength(lengthAt, length);
        }
    }

  private:
    void appendVarint(uint64_t value) {
        if (value < 0x80) {
            data.push_back(static_cast<uint8_t>(value));
        } else {
            varint::append(data, value);
        }
    }

    void writeVarintField(uint32_t field, uint64_t value) {
        appendVarint(tagValue(field, ProtoWireType::varint));
        appendVarint(value);
    }

    void writeLengthDelimited(uint32_t field, const uint8_t* bytes, size_t size);
    void widenLength(size_t lengthAt, size_t length);

    static uint64_t tagValue(uint32_t field, ProtoWireType wireType) {
        return static_cast<uint64_t>(field) << 3 | static_cast<uint8_t>(wireType);
    }
};

} // namespace orvi
