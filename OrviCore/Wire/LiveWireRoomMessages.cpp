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

void RoomInvite::encodeFields(ProtoWriter& writer) const {
    writer.writeStringIfSet(1, roomId);
}

ProtoResult<void> RoomInvite::decodeFields(ProtoReader& reader) {
    return fields::decodeOnlyString(reader, roomId);
}

// RoomJoin

const std::vector<ProtoFieldDescriptor>& RoomJoin::protoFields() {
    static const std::vector<ProtoFieldDescriptor> fields{
        {"room_id", 1, "string", Label::singular},
        {"last_sequence", 2, "uint64", Label::singular},
    };
    return fields;
}

void RoomJoin::encodeFields(ProtoWriter& writer) const {
    writer.writeStringIfSet(1, roomId);
    writer.writeUInt64IfSet(2, lastSequence);
}

ProtoResult<void> RoomJoin::decodeFields(ProtoReader& reader) {
    return reader.readFields([&](ProtoTag tag) -> ProtoResult<void> {
        switch (tag.field) {
        case 1:
            return store(roomId, reader.readString(tag));
        case 2:
            return store(lastSequence, reader.readUInt64(tag));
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

void RoomLeave::encodeFields(ProtoWriter& writer) const {
    writer.writeStringIfSet(1, roomId);
    writer.writeBoolIfSet(2, keepsWork);
}

ProtoResult<void> RoomLeave::decodeFields(ProtoReader& reader) {
    return reader.readFields([&](ProtoTag tag) -> ProtoResult<void> {
        switch (tag.field) {
        case 1:
            return store(roomId, reader.readString(tag));
        case 2:
            return store(keepsWork, reader.readBool(tag));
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

void RoomClosed::encodeFields(ProtoWriter& writer) const {
    writer.writeStringIfSet(1, roomId);
    writer.writeStringIfSet(2, reason);
}

ProtoResult<void> RoomClosed::decodeFields(ProtoReader& reader) {
    return reader.readFields([&](ProtoTag tag) -> ProtoResult<void> {
        switch (tag.field) {
        case 1:
            return store(roomId, reader.readString(tag));
        case 2:
            return store(reason, reader.readString(tag));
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

void RoomCommitted::encodeFields(ProtoWriter& writer) const {
    writer.writeStringIfSet(1, roomId);
    for (const Text& id : markIds) {
        writer.writeString(2, id);
    }
    for (const Text& id : commentIds) {
        writer.writeString(3, id);
    }
}

ProtoResult<void> RoomCommitted::decodeFields(ProtoReader& reader) {
    return reader.readFields([&](ProtoTag tag) -> ProtoResult<void> {
        switch (tag.field) {
        case 1:
            return store(roomId, reader.readString(tag));
        case 2:
            return storeAppended(markIds, reader.readString(tag));
        case 3:
            return storeAppended(commentIds, reader.readString(tag));
        default:
            return reader.skip(tag);
        }
    });
}

} // namespace orvi::LiveWire
