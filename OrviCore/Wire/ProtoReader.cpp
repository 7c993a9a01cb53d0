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

void ProtoReader::fail(ProtoError error) {
    if (!firstFailure) {
        firstFailure = error;
    }
    end = index;
}

std::optional<ProtoTag> ProtoReader::nextTagSlow() {
    const uint64_t value = readVarint();
    if (firstFailure) {
        return std::nullopt;
    }
    const auto wireTypeNumber = static_cast<uint8_t>(value & 7);
    const auto wireType = protoWireType(wireTypeNumber);
    if (!wireType) {
        fail(ProtoError::unsupportedWireType(wireTypeNumber));
        return std::nullopt;
    }
    if (value < 8 || value > 0xFFFFFFFFULL) {
        fail(ProtoError::invalidFieldNumber());
        return std::nullopt;
    }
    return ProtoTag{static_cast<uint32_t>(value >> 3), *wireType};
}

void ProtoReader::readString(ProtoTag tag, std::string& into) {
    int64_t start = 0;
    if (!readLengthDelimited(tag, start)) {
        return;
    }
    const uint8_t* text = bytes.data() + start;
    const auto size = static_cast<size_t>(index - start);
    if (validUtf8Prefix(text, size) == size) {
        into.assign(reinterpret_cast<const char*>(text), size);
    } else {
        into = repairedUtf8(text, size);
    }
}

void ProtoReader::readBytes(ProtoTag tag, std::vector<uint8_t>& into) {
    int64_t start = 0;
    if (readLengthDelimited(tag, start)) {
        into.assign(bytes.begin() + start, bytes.begin() + index);
    }
}

void ProtoReader::readUInt32s(ProtoTag tag, std::vector<uint32_t>& into) {
    if (tag.wireType == ProtoWireType::varint) {
        uint32_t value = 0;
        readUInt32(tag, value);
        if (!firstFailure) {
            into.push_back(value);
        }
        return;
    }
    int64_t start = 0;
    if (!readLengthDelimited(tag, start)) {
        return;
    }
    ProtoReader run(bytes, start, index);
    while (!run.isAtEnd()) {
        const auto value = static_cast<uint32_t>(run.readVarint());
        if (!run.firstFailure) {
            into.push_back(value);
        }
    }
    keepFailureOf(run);
}

void ProtoReader::readFixed32s(ProtoTag tag, std::vector<uint32_t>& into) {
    if (tag.wireType == ProtoWireType::fixed32) {
        if (hasFixed32()) {
            into.push_back(littleEndian32());
        }
        return;
    }
    int64_t start = 0;
    if (!readLengthDelimited(tag, start)) {
        return;
    }
    ProtoReader run(bytes, start, index);
    while (!run.isAtEnd() && run.hasFixed32()) {
        into.push_back(run.littleEndian32());
    }
    keepFailureOf(run);
}

void ProtoReader::skip(ProtoTag tag) {
    int64_t width = 0;
    switch (tag.wireType) {
    case ProtoWireType::varint:
        readVarint();
        return;
    case ProtoWireType::lengthDelimited: {
        int64_t start = 0;
        readLengthDelimited(tag, start);
        return;
    }
    case ProtoWireType::fixed64:
        width = 8;
        break;
    case ProtoWireType::fixed32:
        width = 4;
        break;
    }
    if (end - index < width) {
        fail(ProtoError::truncated());
        return;
    }
    index += width;
}

} // namespace orvi
