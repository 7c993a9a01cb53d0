#pragma once

#include "OrviCore/Wire/ProtoDescribed.h"
#include "OrviCore/Wire/ProtoError.h"
#include "OrviCore/Wire/ProtoTag.h"
#include "OrviCore/Wire/Varint.h"

#include <bit>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace orvi {

// Reads protobuf-compatible fields from [index, end) of `bytes`, never looking outside that range.
// Readers of nested messages share `bytes` with a narrowed range. Every read stores its value
// straight into a member (a plain or an optional one) and refuses a wire type it does not read
// before consuming anything. No result travels per field: the reader keeps its first failure,
// and a failure also moves `end` to `index`, so the field loop stops there and no later read
// consumes anything or replaces that failure. Whoever started the decoding checks `failure()`
// once at the end.
class ProtoReader {
  public:
    std::span<const uint8_t> bytes;
    int64_t index = 0;
    int64_t end = 0;

    explicit ProtoReader(std::span<const uint8_t> input)
        : bytes(input), index(0), end(static_cast<int64_t>(input.size())) {}

    bool isAtEnd() const { return index >= end; }

    // The first failure of any read, or none.
    const std::optional<ProtoError>& failure() const { return firstFailure; }

    // The next tag, or none at the end and after a failure.
    std::optional<ProtoTag> nextTag() {
        if (isAtEnd()) {
            return std::nullopt;
        }
        return nextTagSlow();
    }

    template <class Target> void readUInt32(ProtoTag tag, Target& into) {
        if (!expect(tag, ProtoWireType::varint)) {
            return;
        }
        if (index < end && bytes[static_cast<size_t>(index)] < 0x80) {
            into = static_cast<uint32_t>(bytes[static_cast<size_t>(index++)]);
            return;
        }
        into = static_cast<uint32_t>(readVarint());
    }
    template <class Target> void readUInt64(ProtoTag tag, Target& into) {
        if (expect(tag, ProtoWireType::varint)) {
            into = readVarint();
        }
    }
    template <class Target> void readBool(ProtoTag tag, Target& into) {
        if (expect(tag, ProtoWireType::varint)) {
            into = readVarint() != 0;
        }
    }
    template <class Target> void readFixed32(ProtoTag tag, Target& into) {
        if (expect(tag, ProtoWireType::fixed32) && hasFixed32()) {
            into = littleEndian32();
        }
    }
    template <class Target> void readFloat(ProtoTag tag, Target& into) {
        if (expect(tag, ProtoWireType::fixed32) && hasFixed32()) {
            into = std::bit_cast<float>(littleEndian32());
        }
    }

    // Invalid UTF-8 is repaired: each maximal invalid subsequence becomes U+FFFD.
    void readString(ProtoTag tag, std::string& into);
    void readBytes(ProtoTag tag, std::vector<uint8_t>& into);

    // Decodes the field's bytes straight into `into`, which must be a fresh message (as
    // `emplace_back()` or `emplace()` give). After a failure `into` holds a partial message that
    // the caller, failing too, discards.
    template <class Message> void readMessage(ProtoTag tag, Message& into) {
        int64_t start = 0;
        if (!readLengthDelimited(tag, start)) {
            return;
        }
        ProtoReader nested(bytes, start, index);
        decodeMessageFields(into, nested);
        keepFailureOf(nested);
    }

    // One varint, or a packed run of them; values read before a failure stay in `into`.
    void readUInt32s(ProtoTag tag, std::vector<uint32_t>& into);
    // One 4-byte value, or a packed run of them.
    void readFixed32s(ProtoTag tag, std::vector<uint32_t>& into);

    void skip(ProtoTag tag);

    // Calls `onField(tag)` for every field up to the end, or up to the first failure.
    template <class OnField> void readFields(OnField&& onField) {
        while (index < end) {
            ProtoTag tag;
            // One-byte tags (fields 1 to 15) are the common case.
            const uint8_t first = bytes[static_cast<size_t>(index)];
            const auto wireType = protoWireType(first & 7);
            if (first < 0x80 && first >= 8 && wireType) {
                ++index;
                tag = {static_cast<uint32_t>(first >> 3), *wireType};
            } else {
                const auto slow = nextTagSlow();
                if (!slow) {
                    return;
                }
                tag = *slow;
            }
            onField(tag);
        }
    }

  private:
    std::optional<ProtoError> firstFailure;

    ProtoReader(std::span<const uint8_t> input, int64_t start, int64_t stop)
        : bytes(input), index(start), end(stop) {}

    // Keeps the first failure and ends the reading where it happened.
    void fail(ProtoError error);
    // A nested reader's failure is this reader's too.
    void keepFailureOf(const ProtoReader& nested) {
        if (nested.firstFailure) {
            fail(*nested.firstFailure);
        }
    }

    bool expect(ProtoTag tag, ProtoWireType wireType) {
        if (tag.wireType != wireType) {
            fail(ProtoError::wrongWireType(tag.field));
            return false;
        }
        return true;
    }

    std::optional<ProtoTag> nextTagSlow();

    // The varint at `index`, or 0 after a failure.
    uint64_t readVarint() {
        const auto value = varint::read(bytes.data(), index, end);
        if (!value) {
            fail(value.error() == varint::Failure::truncated ? ProtoError::truncated()
                                                             : ProtoError::malformedVarint());
            return 0;
        }
        return *value;
    }
    bool hasFixed32() {
        if (end - index < 4) {
            fail(ProtoError::truncated());
            return false;
        }
        return true;
    }
    // The 4 bytes at `index`, which the caller has checked are there.
    uint32_t littleEndian32() {
        const uint8_t* at = bytes.data() + index;
        index += 4;
        return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 |
               static_cast<uint32_t>(at[2]) << 16 | static_cast<uint32_t>(at[3]) << 24;
    }
    // Moves `index` past the field's value, which then is [start, index); false after a failure.
    bool readLengthDelimited(ProtoTag tag, int64_t& start) {
        if (!expect(tag, ProtoWireType::lengthDelimited)) {
            return false;
        }
        const uint64_t length = readVarint();
        if (firstFailure) {
            return false;
        }
        if (length > static_cast<uint64_t>(end - index)) {
            fail(ProtoError::truncated());
            return false;
        }
        start = index;
        index += static_cast<int64_t>(length);
        return true;
    }
};

template <class Message> void decodeMessageFields(Message& message, ProtoReader& reader) {
    if constexpr (ProtoDescribed<Message>) {
        decodeDescribedFields(message, reader);
    } else {
        message.decodeFields(reader);
    }
}

} // namespace orvi
