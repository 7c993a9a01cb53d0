#include "OrviCore/Wire/LiveWireFields.h"

namespace orvi::LiveWire::fields {

void encodePiece(ProtoWriter& writer, std::string_view id, uint32_t index, uint32_t count,
                 std::span<const uint8_t> data) {
    writer.writeStringIfSet(1, id);
    writer.writeUInt32IfSet(2, index);
    writer.writeUInt32IfSet(3, count);
    writer.writeBytesIfSet(4, data);
}

ProtoResult<void> decodePiece(ProtoReader& reader, Text& id, uint32_t& index, uint32_t& count,
                              std::vector<uint8_t>& data) {
    return reader.readFields([&](ProtoTag tag) -> ProtoResult<void> {
        switch (tag.field) {
        case 1:
            return store(id, reader.readString(tag));
        case 2:
            return store(index, reader.readUInt32(tag));
        case 3:
            return store(count, reader.readUInt32(tag));
        case 4:
            return store(data, reader.readBytes(tag));
        default:
            return reader.skip(tag);
        }
    });
}

} // namespace orvi::LiveWire::fields
