#pragma once

#include "OrviCore/Wire/ProtoTag.h"
#include "OrviCore/Wire/Varint.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>
#include <vector>

namespace orvi {

// Writes protobuf-compatible fields. `serializedData` runs a message's `encodeFields` twice: once
// measuring, which notes the length of every nested message in the order they are written, and
// once filling a buffer of the final size at one cursor, so no byte is moved after it is written.
// A writer made plainly appends to `data` as it goes, measuring each nested message on the spot.
// The "IfSet" twins leave a field at its default out entirely.
class ProtoWriter {
  public:
    std::vector<uint8_t> data;

    ProtoWriter() = default;

    // The message's whole encoding, in one allocation of its exact size.
    template <class Message> static std::vector<uint8_t> serialized(const Message& message) {
        ProtoWriter measure(Mode::measuring);
        message.encodeFields(measure);
        ProtoWriter fill(Mode::filling);
        fill.nestedLengths = std::move(measure.nestedLengths);
        fill.data.resize(measure.measured);
        fill.at = fill.data.data();
        message.encodeFields(fill);
        return std::move(fill.data);
    }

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

    void writeFixed32(uint32_t field, uint32_t value) {
        const uint64_t tag = tagValue(field, ProtoWireType::fixed32);
        const size_t tagSize = varintSize(tag);
        if (mode == Mode::measuring) {
            measured += tagSize + 4;
            return;
        }
        uint8_t* out = room(tagSize + 4);
        out += putVarint(out, tag);
        const uint8_t bytes[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                                  static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
        std::memcpy(out, bytes, 4);
    }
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

    // Always written, also when the nested encoding is empty.
    template <class Message> void writeMessage(uint32_t field, const Message& message) {
        const uint64_t tag = tagValue(field, ProtoWireType::lengthDelimited);
        switch (mode) {
        case Mode::measuring: {
            const size_t slot = nestedLengths.size();
            nestedLengths.push_back(0);
            const size_t before = measured;
            message.encodeFields(*this);
            const size_t length = measured - before;
            nestedLengths[slot] = length;
            measured += varintSize(tag) + varintSize(length);
            return;
        }
        case Mode::filling:
            writeVarintPair(tag, nestedLengths[nextNested++]);
            break;
        case Mode::appending: {
            ProtoWriter measure(Mode::measuring);
            message.encodeFields(measure);
            writeVarintPair(tag, measure.measured);
            break;
        }
        }
        message.encodeFields(*this);
    }

  private:
    enum class Mode : uint8_t { appending, measuring, filling };

    Mode mode = Mode::appending;
    size_t measured = 0;                // measuring: the bytes so far
    uint8_t* at = nullptr;              // filling: the next byte to write
    std::vector<size_t> nestedLengths;  // nested message lengths in writing order
    size_t nextNested = 0;              // filling: the next of them

    explicit ProtoWriter(Mode start) : mode(start) {}

    static size_t varintSize(uint64_t value) {
        // One byte per started group of 7 bits, and one for zero.
        return static_cast<size_t>(9 * (63 - std::countl_zero(value | 1)) + 73) / 64;
    }
    static size_t putVarint(uint8_t* out, uint64_t value) {
        if (value < 0x80) {
            *out = static_cast<uint8_t>(value);
            return 1;
        }
        return varint::encode(out, value);
    }

    // `count` bytes to write, which the caller fills entirely.
    uint8_t* room(size_t count) {
        if (mode == Mode::filling) {
            uint8_t* out = at;
            at += count;
            return out;
        }
        const size_t old = data.size();
        data.resize(old + count);
        return data.data() + old;
    }

    void writeVarintPair(uint64_t first, uint64_t second) {
        const size_t firstSize = varintSize(first);
        const size_t secondSize = varintSize(second);
        if (mode == Mode::measuring) {
            measured += firstSize + secondSize;
            return;
        }
        uint8_t* out = room(firstSize + secondSize);
        putVarint(out + putVarint(out, first), second);
    }

    void writeVarintField(uint32_t field, uint64_t value) {
        writeVarintPair(tagValue(field, ProtoWireType::varint), value);
    }

    void writeLengthDelimited(uint32_t field, const uint8_t* bytes, size_t size) {
        writeVarintPair(tagValue(field, ProtoWireType::lengthDelimited), size);
        if (mode == Mode::measuring) {
            measured += size;
        } else if (size != 0) {
            std::memcpy(room(size), bytes, size);
        }
    }

    static uint64_t tagValue(uint32_t field, ProtoWireType wireType) {
        return static_cast<uint64_t>(field) << 3 | static_cast<uint8_t>(wireType);
    }
};

} // namespace orvi
