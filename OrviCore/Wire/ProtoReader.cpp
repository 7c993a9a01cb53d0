#include "OrviCore/Wire/ProtoReader.h"

#include <cstring>
#include <string_view>

namespace orvi {

namespace {

// The length of the well-formed UTF-8 sequence at `text[0]`, or 0 with `invalidLength` set to the
// length of its maximal invalid subpart (at least 1), which one U+FFFD replaces.
size_t utf8SequenceLength(const uint8_t* text, size_t remaining, size_t& invalidLength) {
    const uint8_t lead = text[0];
    size_t length = 0;
    uint8_t low = 0x80;
    uint8_t high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;  // no overlong forms
        high = lead == 0xED ? 0x9F : 0xBF; // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF; // nothing above U+10FFFF
    } else {
        invalidLength = 1;
        return 0;
    }
    for (size_t i = 1; i < length; ++i) {
        if (i >= remaining || text[i] < low || text[i] > high) {
            invalidLength = i;
            return 0;
        }
        low = 0x80;
        high = 0xBF;
    }
    return length;
}

// The count of leading bytes that are well-formed UTF-8.
size_t validUtf8Prefix(const uint8_t* text, size_t size) {
    size_t position = 0;
    while (position < size) {
        // Runs of ASCII are the common case: test eight bytes at a time.
        while (position + 8 <= size) {
            uint64_t word;
            std::memcpy(&word, text + position, 8);
            if ((word & 0x8080808080808080ULL) != 0) {
                break;
            }
            position += 8;
        }
        if (position >= size) {
            break;
        }
        if (text[position] < 0x80) {
            ++position;
            continue;
        }
        size_t invalidLength = 0;
        const size_t length = utf8SequenceLength(text + position, size - position, invalidLength);
        if (length == 0) {
            return position;
        }
        position += length;
    }
    return size;
}

std::string repairedUtf8(const uint8_t* text, size_t size) {
    size_t valid = validUtf8Prefix(text, size);
    if (valid == size) {
        return std::string(reinterpret_cast<const char*>(text), size);
    }
    constexpr std::string_view replacement = "\xEF\xBF\xBD";
    std::string repaired;
    repaired.reserve(size + replacement.size());
    size_t position = 0;
    while (true) {
        repaired.append(reinterpret_cast<const char*>(text + position), valid);
        position += valid;
        if (position >= size) {
            return repaired;
        }
        size_t invalidLength = 0;
        utf8SequenceLength(text + position, size - position, invalidLength);
        repaired.append(replacement);
        position += invalidLength;
        valid = validUtf8Prefix(text + position, size - position);
    }
}

} // namespace

ProtoResult<std::optional<ProtoTag>> ProtoReader::nextTagSlow() {
    if (isAtEnd()) {
        return std::optional<ProtoTag>{};
    }
    const auto value = readVarint();
    if (!value) {
        return std::unexpected(value.error());
    }
    const auto wireTypeNumber = static_cast<uint8_t>(*value & 7);
    const auto wireType = protoWireType(wireTypeNumber);
    if (!wireType) {
        return std::unexpected(ProtoError::unsupportedWireType(wireTypeNumber));
    }
    if (*value < 8 || *value > 0xFFFFFFFFULL) {
        return std::unexpected(ProtoError::invalidFieldNumber());
    }
    return ProtoTag{static_cast<uint32_t>(*value >> 3), *wireType};
}

ProtoResult<std::string> ProtoReader::readString(ProtoTag tag) {
    std::string text;
    if (auto read = readString(tag, text); !read) {
        return std::unexpected(read.error());
    }
    return text;
}

ProtoResult<void> ProtoReader::readString(ProtoTag tag, std::string& into) {
    const auto range = readLengthDelimited(tag);
    if (!range) {
        return std::unexpected(range.error());
    }
    const uint8_t* text = bytes.data() + range->first;
    const auto size = static_cast<size_t>(range->second - range->first);
    if (validUtf8Prefix(text, size) == size) {
        into.assign(reinterpret_cast<const char*>(text), size);
    } else {
        into = repairedUtf8(text, size);
    }
    return {};
}

ProtoResult<std::vector<uint8_t>> ProtoReader::readBytes(ProtoTag tag) {
    const auto range = readLengthDelimited(tag);
    if (!range) {
        return std::unexpected(range.error());
    }
    return std::vector<uint8_t>(bytes.begin() + range->first, bytes.begin() + range->second);
}

ProtoResult<void> ProtoReader::readUInt32s(ProtoTag tag, std::vector<uint32_t>& into) {
    if (tag.wireType == ProtoWireType::varint) {
        return storeAppended(into, readUInt32(tag));
    }
    const auto range = readLengthDelimited(tag);
    if (!range) {
        return std::unexpected(range.error());
    }
    ProtoReader run(bytes, range->first, range->second);
    while (!run.isAtEnd()) {
        const auto value = run.readVarint();
        if (!value) {
            return std::unexpected(value.error());
        }
        into.push_back(static_cast<uint32_t>(*value));
    }
    return {};
}

ProtoResult<void> ProtoReader::readFixed32s(ProtoTag tag, std::vector<uint32_t>& into) {
    if (tag.wireType == ProtoWireType::fixed32) {
        return storeAppended(into, readFixed32Value());
    }
    const auto range = readLengthDelimited(tag);
    if (!range) {
        return std::unexpected(range.error());
    }
    ProtoReader run(bytes, range->first, range->second);
    while (!run.isAtEnd()) {
        if (auto stored = storeAppended(into, run.readFixed32Value()); !stored) {
            return stored;
        }
    }
    return {};
}

ProtoResult<void> ProtoReader::skip(ProtoTag tag) {
    int64_t width = 0;
    switch (tag.wireType) {
    case ProtoWireType::varint: {
        const auto value = readVarint();
        return value ? ProtoResult<void>{} : std::unexpected(value.error());
    }
    case ProtoWireType::lengthDelimited: {
        const auto range = readLengthDelimited(tag);
        return range ? ProtoResult<void>{} : std::unexpected(range.error());
    }
    case ProtoWireType::fixed64:
        width = 8;
        break;
    case ProtoWireType::fixed32:
        width = 4;
        break;
    }
    if (end - index < width) {
        return std::unexpected(ProtoError::truncated());
    }
    index += width;
    return {};
}

} // namespace orvi
