#pragma once

#include "OrviCore/Wire/LiveWireText.h"
#include "OrviCore/Wire/ProtoSchema.h"

#include <cstdint>
#include <vector>

// What the devices of a live session tell each other about their room: the group of devices
// drawing on one note together. Whether a room is the receiver's own is decided by the link code.
namespace orvi::LiveWire {

struct RoomInvite {
    Text roomId;

    friend bool operator==(const RoomInvite&, const RoomInvite&) = default;
};

struct RoomJoin {
    Text roomId;
    uint64_t lastSequence = 0; // sequence of the sender's latest envelope before this one

    friend bool operator==(const RoomJoin&, const RoomJoin&) = default;
};

struct RoomLeave {
    Text roomId;
    bool keepsWork = false; // the sender's marks stay with the remaining devices

    friend bool operator==(const RoomLeave&, const RoomLeave&) = default;
};

struct RoomClosed {
    Text roomId;
    Text reason; // free text

    friend bool operator==(const RoomClosed&, const RoomClosed&) = default;
};

// Ids are sets in meaning, but kept in arrival order with duplicates and empty entries.
struct RoomCommitted {
    Text roomId;
    std::vector<Text> markIds;
    std::vector<Text> commentIds;

    friend bool operator==(const RoomCommitted&, const RoomCommitted&) = default;
};

} // namespace orvi::LiveWire

namespace orvi {

template <> struct ProtoSchema<LiveWire::RoomInvite> {
    using Message = LiveWire::RoomInvite;
    using enum ProtoFieldDescriptor::Label;
    static constexpr std::tuple fields{
        ProtoField{"room_id", 1, "string", singular, &Message::roomId},
    };
};

template <> struct ProtoSchema<LiveWire::RoomJoin> {
    using Message = LiveWire::RoomJoin;
    using enum ProtoFieldDescriptor::Label;
    static constexpr std::tuple fields{
        ProtoField{"room_id", 1, "string", singular, &Message::roomId},
        ProtoField{"last_sequence", 2, "uint64", singular, &Message::lastSequence},
    };
};

template <> struct ProtoSchema<LiveWire::RoomLeave> {
    using Message = LiveWire::RoomLeave;
    using enum ProtoFieldDescriptor::Label;
    static constexpr std::tuple fields{
        ProtoField{"room_id", 1, "string", singular, &Message::roomId},
        ProtoField{"keeps_work", 2, "bool", singular, &Message::keepsWork},
    };
};

template <> struct ProtoSchema<LiveWire::RoomClosed> {
    using Message = LiveWire::RoomClosed;
    using enum ProtoFieldDescriptor::Label;
    static constexpr std::tuple fields{
        ProtoField{"room_id", 1, "string", singular, &Message::roomId},
        ProtoField{"reason", 2, "string", singular, &Message::reason},
    };
};

template <> struct ProtoSchema<LiveWire::RoomCommitted> {
    using Message = LiveWire::RoomCommitted;
    using enum ProtoFieldDescriptor::Label;
    static constexpr std::tuple fields{
        ProtoField{"room_id", 1, "string", singular, &Message::roomId},
        ProtoField{"mark_ids", 2, "string", repeated, &Message::markIds},
        ProtoField{"comment_ids", 3, "string", repeated, &Message::commentIds},
    };
};

} // namespace orvi
