#pragma once

#include "OrviCore/Wire/LiveWireText.h"
#include "OrviCore/Wire/ProtoFieldDescriptor.h"
#include "OrviCore/Wire/ProtoReader.h"
#include "OrviCore/Wire/ProtoWriter.h"

#include <cstdint>
#include <vector>

// What the devices of a live session tell each other about their room: the group of devices
// drawing on one note together. Whether a room is the receiver's own is decided by the link code.
namespace orvi::LiveWire {

struct RoomInvite {
    Text roomId;

    friend bool operator==(const RoomInvite&, const RoomInvite&) = default;
    static const std::vector<ProtoFieldDescriptor>& protoFields();
    ProtoWriter encodeFields(ProtoWriter writer) const;
    void decodeFields(ProtoReader& reader);
};

struct RoomJoin {
    Text roomId;
    uint64_t lastSequence = 0; // sequence of the sender's latest envelope before this one

    friend bool operator==(const RoomJoin&, const RoomJoin&) = default;
    static const std::vector<ProtoFieldDescriptor>& protoFields();
    ProtoWriter encodeFields(ProtoWriter writer) const;
    void decodeFields(ProtoReader& reader);
};

struct RoomLeave {
    Text roomId;
    bool keepsWork = false; // the sender's marks stay with the remaining devices

    friend bool operator==(const RoomLeave&, const RoomLeave&) = default;
    static const std::vector<ProtoFieldDescriptor>& protoFields();
    ProtoWriter encodeFields(ProtoWriter writer) const;
    void decodeFields(ProtoReader& reader);
};

struct RoomClosed {
    Text roomId;
    Text reason; // free text

    friend bool operator==(const RoomClosed&, const RoomClosed&) = default;
    static const std::vector<ProtoFieldDescriptor>& protoFields();
    ProtoWriter encodeFields(ProtoWriter writer) const;
    void decodeFields(ProtoReader& reader);
};

// Ids are sets in meaning, but kept in arrival order with duplicates and empty entries.
struct RoomCommitted {
    Text roomId;
    std::vector<Text> markIds;
    std::vector<Text> commentIds;

    friend bool operator==(const RoomCommitted&, const RoomCommitted&) = default;
    static const std::vector<ProtoFieldDescriptor>& protoFields();
    ProtoWriter encodeFields(ProtoWriter writer) const;
    void decodeFields(ProtoReader& reader);
};

} // namespace orvi::LiveWire
