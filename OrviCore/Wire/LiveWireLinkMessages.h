#pragma once

#include "OrviCore/Wire/LiveWireText.h"
#include "OrviCore/Wire/ProtoSchema.h"

#include <cstdint>
#include <vector>

// Messages about the link itself rather than the drawing: leaving, heartbeats and link probes.
namespace orvi::LiveWire {

struct SessionLeave {
    Text reason; // free text

    friend bool operator==(const SessionLeave&, const SessionLeave&) = default;
};

struct HeartbeatPing {
    uint64_t nonce = 0; // counts up from 1 on each link

    friend bool operator==(const HeartbeatPing&, const HeartbeatPing&) = default;
};

// The same bytes as HeartbeatPing; only the envelope's payload case tells the two apart.
struct HeartbeatPong {
    uint64_t nonce = 0; // the nonce of the ping it answers

    friend bool operator==(const HeartbeatPong&, const HeartbeatPong&) = default;
};

struct LinkProbe {
    uint64_t nonce = 0;
    uint32_t index = 0; // the probe's number in its series, from 0
    bool echo = false;  // true on the answer to a probe

    friend bool operator==(const LinkProbe&, const LinkProbe&) = default;
};

} // namespace orvi::LiveWire

namespace orvi {

template <> struct ProtoSchema<LiveWire::SessionLeave> {
    using Message = LiveWire::SessionLeave;
    using enum ProtoFieldDescriptor::Label;
    static constexpr std::tuple fields{
        ProtoField{"reason", 1, "string", singular, &Message::reason},
    };
};

template <> struct ProtoSchema<LiveWire::HeartbeatPing> {
    using Message = LiveWire::HeartbeatPing;
    using enum ProtoFieldDescriptor::Label;
    static constexpr std::tuple fields{
        ProtoField{"nonce", 1, "uint64", singular, &Message::nonce},
    };
};

template <> struct ProtoSchema<LiveWire::HeartbeatPong> {
    using Message = LiveWire::HeartbeatPong;
    using enum ProtoFieldDescriptor::Label;
    static constexpr std::tuple fields{
        ProtoField{"nonce", 1, "uint64", singular, &Message::nonce},
    };
};

template <> struct ProtoSchema<LiveWire::LinkProbe> {
    using Message = LiveWire::LinkProbe;
    using enum ProtoFieldDescriptor::Label;
    static constexpr std::tuple fields{
        ProtoField{"nonce", 1, "uint64", singular, &Message::nonce},
        ProtoField{"index", 2, "uint32", singular, &Message::index},
        ProtoField{"echo", 3, "bool", singular, &Message::echo},
    };
};

} // namespace orvi
