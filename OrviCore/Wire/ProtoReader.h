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
    ProtoResult<std::optional<ProtoTag>> nextTag();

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
    // Invalid UTF-8 is repaired: each maximal invalid subsequence becomes U+FFFD.
    ProtoResult<std::string> readString(ProtoTag tag);
    ProtoResult<std::vector<uint8_t>> readBytes(ProtoTag tag);

    // A fresh message decoded from the field's bytes; a partly decoded one is discarded.
    template <class Message> ProtoResult<Message> readMessage(ProtoTag tag) {
        const auto range = readLengthDelimited(tag);
        if (!range) {
            return std::unexpected(range.error());
        }
        ProtoReader nested(bytes, range->first, range->second);
        Message message{};
        if (auto decoded = message.decodeFields(nested); !decoded) {
            return std::unexpected(decoded.error());
        }
        return message;
    }

    // One varint, or a packed run of them; values read before a failure stay in `into`.
    ProtoResult<void> readUInt32s(ProtoTag tag, std::vector<uint32_t>& into);
    // One 4-byte value, or a packed run of them.
    ProtoResult<void> readFixed32s(ProtoTag tag, std::vector<uint32_t>& into);

    ProtoResult<void> skip(ProtoTag tag);

    // Calls `onField(tag)` for every field up to the end; the first failure ends the loop.
    template <class OnField> ProtoResult<void> readFields(OnField&& onField) {
        while (true) {
            const auto tag = nextTag();
            if (!tag) {
                return std::unexpected(tag.error());
            }
            if (!*tag) {
                return {};
            }
            if (auto stored = onField(**tag); !stored) {
                return stored;
            }
        }
    }

  private:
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
    ProtoResult<uint32_t> readFixed32Value();
    // The field's value range [first, second), with `index` moved past it.
    ProtoResult<std::pair<int64_t, int64_t>> readLengthDelimited(ProtoTag tag);
};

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

} // namespace orvi
