#include "OrviCore/Wire/LiveWireFields.h"

namespace orvi::LiveWire::fields {

ProtoWriter encodePiece(ProtoWriter writer, std::string_view id, uint32_t index, uint32_t count,
                        std::span<const uint8_t> data) {
    writer.writeStringIfSet(1, id);
    writer.writeUInt32IfSet(2, index);
    writer.writeUInt32IfSet(3, count);
    writer.writeBytesIfSet(4, data);
    return writer;
}

void decodePiece(ProtoReader& reader, Text& id, uint32_t& index, uint32_t& count,
                 std::vector<uint8_t>& data) {
    reader.readFields([&](ProtoTag tag) {
        switch (tag.field) {
        case 1:
            return reader.readString(tag, id);
        case 2:
            return reader.readUInt32(tag, index);
        case 3:
            return reader.readUInt32(tag, count);
        case 4:
            return reader.readBytes(tag, data);
        default:
            return reader.skip(tag);
        }
    });
}

} // namespace orvi::LiveWire::fields
