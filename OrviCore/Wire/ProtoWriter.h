#pragma once

#include "OrviCore/Wire/ProtoDescribed.h"
#include "OrviCore/Wire/ProtoTag.h"
#include "OrviCore/Wire/Varint.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>
#include <vector>

// The writing primitives are inlined whatever the size of the message that calls them.
#define ORVI_WRITER_INLINE [[gnu::always_inline]] inline

namespace orvi {

// Writes protobuf-compatible fields. A writer is a value of two words that the encoding of each
// message takes and gives back, so it travels in registers: a writer held in memory would be stored
// back and reloaded after every byte, since any byte store may alias it. `serialized` encodes a
// message twice: once measuring, which counts the bytes in the writer and notes the length of every
// nested message in the order they are written, and once filling a buffer of the final size at one
// cursor, so no byte is moved after it is written. The writing primitives are always inlined, for a
// call would put the writer in memory.
// The "IfSet" twins leave a field at its default out entirely.
class ProtoWriter {
  public:
    // The message's whole encoding, in one allocation of its exact size.
    template <class Message> static std::vector<uint8_t> serialized(const Message& message) {
        const PlanInUse use;
        const size_t size = encodeMessageFields(message, ProtoWriter(nullptr, 0)).tally;
        std::vector<uint8_t> data(size);
        // An empty message writes nothing, and the null start of its buffer would read as measuring.
        if (size != 0) {
            encodeMessageFields(message, ProtoWriter(data.data(), 0));
        }
        return data;
    }

    ORVI_WRITER_INLINE void writeUInt32(uint32_t field, uint32_t value) { writeVarintField(field, value); }
    ORVI_WRITER_INLINE void writeUInt32IfSet(uint32_t field, uint32_t value) {
        if (value != 0) {
            writeUInt32(field, value);
        }
    }

    ORVI_WRITER_INLINE void writeUInt64(uint32_t field, uint64_t value) { writeVarintField(field, value); }
    ORVI_WRITER_INLINE void writeUInt64IfSet(uint32_t field, uint64_t value) {
        if (value != 0) {
            writeUInt64(field, value);
        }
    }

    ORVI_WRITER_INLINE void writeBool(uint32_t field, bool value) { writeVarintField(field, value ? 1 : 0); }
    ORVI_WRITER_INLINE void writeBoolIfSet(uint32_t field, bool value) {
        if (value) {
            writeBool(field, value);
        }
    }

    ORVI_WRITER_INLINE void writeFixed32(uint32_t field, uint32_t value) {
        const uint64_t tag = tagValue(field, ProtoWireType::fixed32);
        if (measuring()) {
            tally += varintSize(tag) + 4;
            return;
        }
        at += putVarint(at, tag);
        const uint8_t bytes[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                                  static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
        std::memcpy(at, bytes, 4);
        at += 4;
    }
    ORVI_WRITER_INLINE void writeFixed32IfSet(uint32_t field, uint32_t value) {
        if (value != 0) {
            writeFixed32(field, value);
        }
    }

    // The float's bit pattern; only +0.0 counts as unset, so -0.0 and NaN are written.
    ORVI_WRITER_INLINE void writeFloat(uint32_t field, float value) {
        writeFixed32(field, std::bit_cast<uint32_t>(value));
    }
    ORVI_WRITER_INLINE void writeFloatIfSet(uint32_t field, float value) {
        writeFixed32IfSet(field, std::bit_cast<uint32_t>(value));
    }

    ORVI_WRITER_INLINE void writeString(uint32_t field, std::string_view value) {
        writeLengthDelimited(field, reinterpret_cast<const uint8_t*>(value.data()), value.size());
    }
    ORVI_WRITER_INLINE void writeStringIfSet(uint32_t field, std::string_view value) {
        if (!value.empty()) {
            writeString(field, value);
        }
    }

    ORVI_WRITER_INLINE void writeBytes(uint32_t field, std::span<const uint8_t> value) {
        writeLengthDelimited(field, value.data(), value.size());
    }
    ORVI_WRITER_INLINE void writeBytesIfSet(uint32_t field, std::span<const uint8_t> value) {
        if (!value.empty()) {
            writeBytes(field, value);
        }
    }

    // Always written, also when the nested encoding is empty.
    template <class Message> ORVI_WRITER_INLINE void writeMessage(uint32_t field, const Message& message) {
        const uint64_t tag = tagValue(field, ProtoWireType::lengthDelimited);
        std::vector<size_t>& lengths = PlanInUse::current->nestedLengths;
        if (measuring()) {
            const size_t slot = lengths.size();
            lengths.push_back(0);
            const size_t before = tally;
            *this = encodeMessageFields(message, *this);
            const size_t length = tally - before;
            lengths[slot] = length;
            tally += varintSize(tag) + varintSize(length);
            return;
        }
        writeVarintPair(tag, lengths[tally++]);
        *this = encodeMessageFields(message, *this);
    }

  private:
    // The lengths of the nested messages of the one serialization running on this thread, kept
    // between serializations so that measuring allocates nothing once warm; a message serialized from
    // inside another's encoding uses lengths of its own while it runs.
    class PlanInUse {
      public:
        struct Plan {
            std::vector<size_t> nestedLengths;
        };
        // Found through a plain thread-local pointer, which needs no initialisation check.
        static inline thread_local Plan* current = nullptr;

        PlanInUse() : outer(current) {
            current = outer != nullptr ? &own : &reused();
            current->nestedLengths.clear();
        }
        ~PlanInUse() {
            // Lengths kept between messages (256 KiB); a rare larger message's storage is given back.
            constexpr size_t keptLengths = size_t{1} << 15;
            if (current->nestedLengths.capacity() > keptLengths) {
                current->nestedLengths = {};
            }
            current = outer;
        }
        PlanInUse(const PlanInUse&) = delete;
        PlanInUse& operator=(const PlanInUse&) = delete;

      private:
        Plan* outer;
        Plan own;

        static Plan& reused() {
            thread_local Plan plan;
            return plan;
        }
    };

    uint8_t* at = nullptr; // filling: the next byte to write; null while measuring
    size_t tally = 0;      // measuring: the bytes so far; filling: the index of the next nested length

    ProtoWriter(uint8_t* start, size_t startTally) : at(start), tally(startTally) {}

    ORVI_WRITER_INLINE bool measuring() const { return at == nullptr; }

    static constexpr size_t varintSize(uint64_t value) {
        // One byte per started group of 7 bits, and one for zero.
        return static_cast<size_t>(9 * (63 - std::countl_zero(value | 1)) + 73) / 64;
    }
    ORVI_WRITER_INLINE static size_t putVarint(uint8_t* out, uint64_t value) {
        if (value < 0x80) {
            *out = static_cast<uint8_t>(value);
            return 1;
        }
        return varint::encode(out, value);
    }

    ORVI_WRITER_INLINE void writeVarintPair(uint64_t first, uint64_t second) {
        if (measuring()) {
            tally += varintSize(first) + varintSize(second);
            return;
        }
        at += putVarint(at, first);
        at += putVarint(at, second);
    }

    ORVI_WRITER_INLINE void writeVarintField(uint32_t field, uint64_t value) {
        writeVarintPair(tagValue(field, ProtoWireType::varint), value);
    }

    ORVI_WRITER_INLINE void writeLengthDelimited(uint32_t field, const uint8_t* bytes, size_t count) {
        writeVarintPair(tagValue(field, ProtoWireType::lengthDelimited), count);
        if (measuring()) {
            tally += count;
        } else if (count != 0) {
            std::memcpy(at, bytes, count);
            at += count;
        }
    }

    static constexpr uint64_t tagValue(uint32_t field, ProtoWireType wireType) {
        return static_cast<uint64_t>(field) << 3 | static_cast<uint8_t>(wireType);
    }
};

template <class Message> ProtoWriter encodeMessageFields(const Message& message, ProtoWriter writer) {
    if constexpr (ProtoDescribed<Message>) {
        return encodeDescribedFields(message, writer);
    } else {
        return message.encodeFields(writer);
    }
}

} // namespace orvi

#undef ORVI_WRITER_INLINE
