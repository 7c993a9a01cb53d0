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

// Writes protobuf-compatible fields. A writer is a value of two words that each message's
// `encodeFields` takes and gives back, so it travels in registers and its cursor stays in one while
// the bytes are stored: a writer held in memory would be stored back and reloaded after every byte,
// since any byte store may alias it. `serialized` runs a message's `encodeFields` twice: once
// measuring, which notes the length of every nested message in the order they are written, and once
// filling a buffer of the final size at one cursor, so no byte is moved after it is written.
// The "IfSet" twins leave a field at its default out entirely.
class ProtoWriter {
  public:
    // The message's whole encoding, in one allocation of its exact size.
    template <class Message> static std::vector<uint8_t> serialized(const Message& message) {
        // Each thread reuses one plan's storage, so measuring allocates nothing once warm; a message
        // serialized from inside another's `encodeFields` plans on its own.
        Plan own;
        Plan& plan = reusedPlan().inUse ? own : reusedPlan();
        plan.begin();
        message.encodeFields(ProtoWriter(nullptr, &plan));
        std::vector<uint8_t> data(plan.size);
        // An empty message writes nothing, and the null start of its buffer would read as measuring.
        if (!data.empty()) {
            message.encodeFields(ProtoWriter(data.data(), &plan));
        }
        plan.end();
        return data;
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
        if (measuring()) {
            plan->size += varintSize(tag) + 4;
            return;
        }
        at += putVarint(at, tag);
        const uint8_t bytes[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                                  static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
        std::memcpy(at, bytes, 4);
        at += 4;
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
        if (measuring()) {
            const size_t slot = plan->nestedLengths.size();
            plan->nestedLengths.push_back(0);
            const size_t before = plan->size;
            *this = message.encodeFields(*this);
            const size_t length = plan->size - before;
            plan->nestedLengths[slot] = length;
            plan->size += varintSize(tag) + varintSize(length);
            return;
        }
        writeVarintPair(tag, plan->nestedLengths[plan->nextNested++]);
        *this = message.encodeFields(*this);
    }

  private:
    // What the two passes share.
    struct Plan {
        // Lengths kept between messages (256 KiB); a rare larger message's storage is given back.
        static constexpr size_t keptLengths = size_t{1} << 15;

        size_t size = 0;                   // measured: the bytes of the whole message
        std::vector<size_t> nestedLengths; // measured: nested message lengths in writing order
        size_t nextNested = 0;             // filling: the next of them
        bool inUse = false;

        void begin() {
            inUse = true;
            size = 0;
            nestedLengths.clear();
            nextNested = 0;
        }
        void end() {
            if (nestedLengths.capacity() > keptLengths) {
                nestedLengths = {};
            }
            inUse = false;
        }
    };

    static Plan& reusedPlan() {
        thread_local Plan plan;
        return plan;
    }

    uint8_t* at = nullptr; // filling: the next byte to write; null while measuring
    Plan* plan = nullptr;

    ProtoWriter(uint8_t* start, Plan* shared) : at(start), plan(shared) {}

    bool measuring() const { return at == nullptr; }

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

    void writeVarintPair(uint64_t first, uint64_t second) {
        if (measuring()) {
            plan->size += varintSize(first) + varintSize(second);
            return;
        }
        at += putVarint(at, first);
        at += putVarint(at, second);
    }

    void writeVarintField(uint32_t field, uint64_t value) {
        writeVarintPair(tagValue(field, ProtoWireType::varint), value);
    }

    void writeLengthDelimited(uint32_t field, const uint8_t* bytes, size_t count) {
        writeVarintPair(tagValue(field, ProtoWireType::lengthDelimited), count);
        if (measuring()) {
            plan->size += count;
        } else if (count != 0) {
            std::memcpy(at, bytes, count);
            at += count;
        }
    }

    static uint64_t tagValue(uint32_t field, ProtoWireType wireType) {
        return static_cast<uint64_t>(field) << 3 | static_cast<uint8_t>(wireType);
    }
};

} // namespace orvi
