#include "OrviCore/Wire/LiveWireRoomMessages.h"

#include "OrviCore/Wire/LiveWireFields.h"

namespace orvi::LiveWire {

namespace {

using Label = ProtoFieldDescriptor::Label;

} // namespace

// RoomInvite

const std::vector<ProtoFieldDescriptor>& RoomInvite::protoFields() {
    static const std::vector<ProtoFieldDescriptor> fields{
        {"room_id", 1, "string", Label::singular},
    };
    return fields;
}

ProtoWriter RoomInvite::encodeFields(ProtoWriter writer) const {
    writer.writeStringIfSet(1, roomId);
    return writer;
}

void RoomInvite::decodeFields(ProtoReader& reader) {
    fields::decodeOnlyString(reader, roomId);
}

// RoomJoin

const std::vector<ProtoFieldDescriptor>& RoomJoin::protoFields() {
    static const std::vector<ProtoFieldDescriptor> fields{
        {"room_id", 1, "string", Label::singular},
        {"last_sequence", 2, "uint64", Label::singular},
    };
    return fields;
}

ProtoWriter RoomJoin::encodeFields(ProtoWriter writer) const {
    writer.writeStringIfSet(1, roomId);
    writer.writeUInt64IfSet(2, lastSequence);
    return writer;
}

void RoomJoin::decodeFields(ProtoReader& reader) {
    reader.readFields([&](ProtoTag tag) {
        switch (tag.field) {
        case 1:
            return reader.readString(tag, roomId);
        case 2:
            return reader.readUInt64(tag, lastSequence);
        default:
            return reader.skip(tag);
        }
    });
}

// RoomLeave

const std::vector<ProtoFieldDescriptor>& RoomLeave::protoFields() {
    static const std::vector<ProtoFieldDescriptor> fields{
        {"room_id", 1, "string", Label::singular},
        {"keeps_work", 2, "bool", Label::singular},
    };
    return fields;
}

ProtoWriter RoomLeave::encodeFields(ProtoWriter writer) const {
    writer.writeStringIfSet(1, roomId);
    writer.writeBoolIfSet(2, keepsWork);
    return writer;
}

void RoomLeave::decodeFields(ProtoReader& reader) {
    reader.readFields([&](ProtoTag tag) {
        switch (tag.field) {
        case 1:
            return reader.readString(tag, roomId);
        case 2:
            return reader.readBool(tag, keepsWork);
        default:
            return reader.skip(tag);
        }
    });
}

// RoomClosed

const std::vector<ProtoFieldDescriptor>& RoomClosed::protoFields() {
    static const std::vector<ProtoFieldDescriptor> fields{
        {"room_id", 1, "string", Label::singular},
        {"reason", 2, "string", Label::singular},
    };
    return fields;
}

ProtoWriter RoomClosed::encodeFields(ProtoWriter writer) const {
    writer.writeStringIfSet(1, roomId);
    writer.writeStringIfSet(2, reason);
    return writer;
}

void RoomClosed::decodeFields(ProtoReader& reader) {
    reader.readFields([&](ProtoTag tag) {
        switch (tag.field) {
        case 1:
            return reader.readString(tag, roomId);
        case 2:
            return reader.readString(tag, reason);
        default:
            return reader.skip(tag);
        }
    });
}

// RoomCommitted

const std::vector<ProtoFieldDescriptor>& RoomCommitted::protoFields() {
    static const std::vector<ProtoFieldDescriptor> fields{
        {"room_id", 1, "string", Label::singular},
        {"mark_ids", 2, "string", Label::repeated},
        {"comment_ids", 3, "string", Label::repeated},
    };
    return fields;
}

ProtoWriter RoomCommitted::encodeFields(ProtoWriter writer) const {
    writer.writeStringIfSet(1, roomId);
    for (const Text& id : markIds) {
        writer.writeString(2, id);
    }
    for (const Text& id : commentIds) {
        writer.writeString(3, id);
    }
    return writer;
}

void RoomCommitted::decodeFields(ProtoReader& reader) {
    reader.readFields([&](ProtoTag tag) {
        switch (tag.field) {
        case 1:
            return reader.readString(tag, roomId);
        case 2:
            return reader.readString(tag, markIds.emplace_back());
        case 3:
            return reader.readString(tag, commentIds.emplace_back());
        default:
            return reader.skip(tag);
        }
    });
}

} // namespace orvi::LiveWire
