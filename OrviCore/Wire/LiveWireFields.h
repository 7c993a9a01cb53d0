#pragma once

#include "OrviCore/Wire/LiveWireText.h"
#include "OrviCore/Wire/ProtoReader.h"
#include "OrviCore/Wire/ProtoWriter.h"

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

// Shared decoding steps of the live messages; not part of the message interface.
namespace orvi::LiveWire::fields {

// Decodes a message whose only field is field 1, read by `read(tag)`; every other field is skipped.
template <class Read> void decodeOnlyFieldOne(ProtoReader& reader, Read&& read) {
    reader.readFields([&](ProtoTag tag) {
        if (tag.field == 1) {
            read(tag);
        } else {
            reader.skip(tag);
        }
    });
}

// The shape of every message that only names something: one string in field 1.
inline void decodeOnlyString(ProtoReader& reader, Text& value) {
    decodeOnlyFieldOne(reader, [&](ProtoTag tag) { reader.readString(tag, value); });
}

// A numbered piece of a larger byte string: the one shape of sticker picture pieces and fill pieces.
ProtoWriter encodePiece(ProtoWriter writer, std::string_view id, uint32_t index, uint32_t count,
                        std::span<const uint8_t> data);
void decodePiece(ProtoReader& reader, Text& id, uint32_t& index, uint32_t& count, std::vector<uint8_t>& data);

} // namespace orvi::LiveWire::fields
