#include "OrviCore/Wire/LiveWireFillMessages.h"

#include "OrviCore/Wire/LiveWireFields.h"

namespace orvi::LiveWire {

namespace {

using Label = ProtoFieldDescriptor::Label;

} // namespace

// FillBegin

const std::vector<ProtoFieldDescriptor>& FillBegin::protoFields() {
    static const std::vector<ProtoFieldDescriptor> fields{
        {"fill_id", 1, "string", Label::singular},
        {"grid_width", 2, "uint32", Label::singular},
        {"grid_height", 3, "uint32", Label::singular},
        {"algorithm_version", 4, "uint32", Label::singular},
        {"color_argb", 5, "fixed32", Label::singular},
        {"geometry_kind", 6, "uint32", Label::singular},
        {"total_bytes", 7, "uint32", Label::singular},
        {"sha256", 8, "bytes", Label::singular},
        {"chunk_count", 9, "uint32", Label::singular},
        {"author_user_id", 10, "string", Label::singular},
        {"author_device_id", 11, "string", Label::singular},
    };
    return fields;
}

ProtoWriter FillBegin::encodeFields(ProtoWriter writer) const {
    writer.writeStringIfSet(1, fillId);
    writer.writeUInt32IfSet(2, gridWidth);
    writer.writeUInt32IfSet(3, gridHeight);
    writer.writeUInt32IfSet(4, algorithmVersion);
    writer.writeFixed32IfSet(5, colorArgb);
    writer.writeUInt32IfSet(6, geometryKind);
    writer.writeUInt32IfSet(7, totalBytes);
    writer.writeBytesIfSet(8, sha256);
    writer.writeUInt32IfSet(9, chunkCount);
    writer.writeStringIfSet(10, authorUserId);
    writer.writeStringIfSet(11, authorDeviceId);
    return writer;
}

void FillBegin::decodeFields(ProtoReader& reader) {
    reader.readFields([&](ProtoTag tag) {
        switch (tag.field) {
        case 1:
            return reader.readString(tag, fillId);
        case 2:
            return reader.readUInt32(tag, gridWidth);
        case 3:
            return reader.readUInt32(tag, gridHeight);
        case 4:
            return reader.readUInt32(tag, algorithmVersion);
        case 5:
            return reader.readFixed32(tag, colorArgb);
        case 6:
            return reader.readUInt32(tag, geometryKind);
        case 7:
            return reader.readUInt32(tag, totalBytes);
        case 8:
            return reader.readBytes(tag, sha256);
        case 9:
            return reader.readUInt32(tag, chunkCount);
        case 10:
            return reader.readString(tag, authorUserId);
        case 11:
            return reader.readString(tag, authorDeviceId);
        default:
            return reader.skip(tag);
        }
    });
}

// FillChunk

const std::vector<ProtoFieldDescriptor>& FillChunk::protoFields() {
    static const std::vector<ProtoFieldDescriptor> fields{
        {"fill_id", 1, "string", Label::singular},
        {"index", 2, "uint32", Label::singular},
        {"count", 3, "uint32", Label::singular},
        {"data", 4, "bytes", Label::singular},
    };
    return fields;
}

ProtoWriter FillChunk::encodeFields(ProtoWriter writer) const {
    return fields::encodePiece(writer, fillId, index, count, data);
}

void FillChunk::decodeFields(ProtoReader& reader) {
    fields::decodePiece(reader, fillId, index, count, data);
}

// FillWithdraw

const std::vector<ProtoFieldDescriptor>& FillWithdraw::protoFields() {
    static const std::vector<ProtoFieldDescriptor> fields{
        {"fill_id", 1, "string", Label::singular},
    };
    return fields;
}

ProtoWriter FillWithdraw::encodeFields(ProtoWriter writer) const {
    writer.writeStringIfSet(1, fillId);
    return writer;
}

void FillWithdraw::decodeFields(ProtoReader& reader) {
    fields::decodeOnlyString(reader, fillId);
}

} // namespace orvi::LiveWire
