#pragma once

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

// Stores a successful read in `target` and passes a failure on: the steps of every decodeFields.
template <class Target, class Value> ProtoResult<void> store(Target& target, ProtoResult<Value>&& read) {
    if (!read) {
        return std::unexpected(read.error());
    }
    target = std::move(*read);
    return {};
}

template <class Element, class Value>
ProtoResult<void> storeAppended(std::vector<Element>& target, ProtoResult<Value>&& read) {
    if (!read) {
        return std::unexpected(read.error());
    }
    target.push_back(std::move(*read));
    return {};
}

// Reads protobuf-compatible fields from [index, end) of `bytes`, never looking outside that range.
// Readers of nested messages share `bytes` with a narrowed range. Every read takes the tag that
// `nextTag` returned and refuses a wire type it does not read before consuming anything.
class ProtoReader {
  public:
    std::span<const uint8_t> bytes;
    int64_t index = 0;
    int64_t end = 0;

    explicit ProtoReader(std::span<const uint8_t> input)
        : bytes(input), index(0), end(static_cast<int64_t>(input.size())) {}

    bool isAtEnd() const { return index >= end; }

    // The next tag, or none at the end.
    ProtoResult<std::optional<ProtoTag>> nextTag() {
        if (isAtEnd()) {
            return std::optional<ProtoTag>{};
        }
        return nextTagSlow();
    }

    ProtoResult<uint32_t> readUInt32(ProtoTag tag) {
        const auto value = readVarintField(tag);
        if (!value) {
            return std::unexpected(value.error());
        }
        return static_cast<uint32_t>(*value);
    }
    ProtoResult<uint64_t> readUInt64(ProtoTag tag) { return readVarintField(tag); }
    ProtoResult<bool> readBool(ProtoTag tag) {
        const auto value = readVarintField(tag);
        if (!value) {
            return std::unexpected(value.error());
        }
        return *value != 0;
    }
    ProtoResult<uint32_t> readFixed32(ProtoTag tag) {
        if (tag.wireType != ProtoWireType::fixed32) {
            return std::unexpected(ProtoError::wrongWireType(tag.field));
        }
        return readFixed32Value();
    }
    ProtoResult<float> readFloat(ProtoTag tag) {
        const auto bits = readFixed32(tag);
        if (!bits) {
            return std::unexpected(bits.error());
        }
        return std::bit_cast<float>(*bits);
    }
    // The same reads stored straight into a member (a plain or an optional one), for the
    // decodeFields of messages: no result value travels between the read and the store.
    template <class Target> ProtoResult<void> readUInt32(ProtoTag tag, Target& into) {
        if (tag.wireType != ProtoWireType::varint) {
            return std::unexpected(ProtoError::wrongWireType(tag.field));
        }
        if (index < end && bytes[static_cast<size_t>(index)] < 0x80) {
            into = static_cast<uint32_t>(bytes[static_cast<size_t>(index++)]);
            return {};
        }
        return store(into, readUInt32(tag));
    }
    template <class Target> ProtoResult<void> readFixed32(ProtoTag tag, Target& into) {
        if (tag.wireType != ProtoWireType::fixed32) {
            return std::unexpected(ProtoError::wrongWireType(tag.field));
        }
        if (end - index < 4) {
            return std::unexpected(ProtoError::truncated());
        }
        into = littleEndian32();
        return {};
    }
    template <class Target> ProtoResult<void> readFloat(ProtoTag tag, Target& into) {
        if (tag.wireType != ProtoWireType::fixed32) {
            return std::unexpected(ProtoError::wrongWireType(tag.field));
        }
        if (end - index < 4) {
            return std::unexpected(ProtoError::truncated());
        }
        into = std::bit_cast<float>(littleEndian32());
        return {};
    }

    // Invalid UTF-8 is repaired: each maximal invalid subsequence becomes U+FFFD.
    ProtoResult<std::string> readString(ProtoTag tag);
    ProtoResult<void> readString(ProtoTag tag, std::string& into);
    ProtoResult<std::vector<uint8_t>> readBytes(ProtoTag tag);

    // A fresh message decoded from the field's bytes; a partly decoded one is discarded.
    template <class Message> ProtoResult<Message> readMessage(ProtoTag tag) {
        Message message{};
        if (auto decoded = readMessage(tag, message); !decoded) {
            return std::unexpected(decoded.error());
        }
        return message;
    }

    // The same, decoded straight into `into`, which must be a fresh message (as `emplace_back()` or
    // `emplace()` give). On failure `into` holds a partial message that the caller, failing too,
    // discards.
    template <class Message> ProtoResult<void> readMessage(ProtoTag tag, Message& into) {
        const auto range = readLengthDelimited(tag);
        if (!range) {
            return std::unexpected(range.error());
        }
        ProtoReader nested(bytes, range->first, range->second);
        return into.decodeFields(nested);
    }

    // One varint, or a packed run of them; values read before a failure stay in `into`.
    ProtoResult<void> readUInt32s(ProtoTag tag, std::vector<uint32_t>& into);
    // One 4-byte value, or a packed run of them.
    ProtoResult<void> readFixed32s(ProtoTag tag, std::vector<uint32_t>& into);

    ProtoResult<void> skip(ProtoTag tag);

    // Calls `onField(tag)` for every field up to the end; the first failure ends the loop.
    template <class OnField> ProtoResult<void> readFields(OnField&& onField) {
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
                    return std::unexpected(slow.error());
                }
                tag = **slow;
            }
            if (auto stored = onField(tag); !stored) {
                return stored;
            }
        }
        return {};
    }

  private:
    ProtoResult<std::optional<ProtoTag>> nextTagSlow();

    ProtoReader(std::span<const uint8_t> input, int64_t start, int64_t stop)
        : bytes(input), index(start), end(stop) {}

    ProtoResult<uint64_t> readVarint() {
        const auto value = varint::read(bytes.data(), index, end);
        if (!value) {
            return std::unexpected(value.error() == varint::Failure::truncated
                                       ? ProtoError::truncated()
                                       : ProtoError::malformedVarint());
        }
        return *value;
    }
    ProtoResult<uint64_t> readVarintField(ProtoTag tag) {
        if (tag.wireType != ProtoWireType::varint) {
            return std::unexpected(ProtoError::wrongWireType(tag.field));
        }
        return readVarint();
    }
    ProtoResult<uint32_t> readFixed32Value() {
        if (end - index < 4) {
            return std::unexpected(ProtoError::truncated());
        }
        return littleEndian32();
    }
    // The 4 bytes at `index`, which the caller has checked are there.
    uint32_t littleEndian32() {
        const uint8_t* at = bytes.data() + index;
        index += 4;
        return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 |
               static_cast<uint32_t>(at[2]) << 16 | static_cast<uint32_t>(at[3]) << 24;
    }
    // The field's value range [first, second), with `index` moved past it.
    ProtoResult<std::pair<int64_t, int64_t>> readLengthDelimited(ProtoTag tag) {
        if (tag.wireType != ProtoWireType::lengthDelimited) {
            return std::unexpected(ProtoError::wrongWireType(tag.field));
        }
        const auto length = readVarint();
        if (!length) {
            return std::unexpected(length.error());
        }
        if (*length > static_cast<uint64_t>(end - index)) {
            return std::unexpected(ProtoError::truncated());
        }
        const int64_t start = index;
        index += static_cast<int64_t>(*length);
        return std::pair{start, index};
    }
};

} // namespace orvi
