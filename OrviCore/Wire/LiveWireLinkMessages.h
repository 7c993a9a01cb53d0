#pragma once

#include "OrviCore/Wire/LiveWireText.h"
#include "OrviCore/Wire/ProtoFieldDescriptor.h"
#include "OrviCore/Wire/ProtoReader.h"
#include "OrviCore/Wire/ProtoWriter.h"

#include <cstdint>
#include <vector>

// Messages about the link itself rather than the drawing: leaving, heartbeats and link probes.
namespace orvi::LiveWire {

struct SessionLeave {
    Text reason; // free text

    friend bool operator==(const SessionLeave&, const SessionLeave&) = default;
    static const std::vector<ProtoFieldDescriptor>& protoFields();
    ProtoWriter encodeFields(ProtoWriter writer) const;
    void decodeFields(ProtoReader& reader);
};

struct HeartbeatPing {
    uint64_t nonce = 0; // counts up from 1 on each link

    friend bool operator==(const HeartbeatPing&, const HeartbeatPing&) = default;
    static const std::vector<ProtoFieldDescriptor>& protoFields();
    ProtoWriter encodeFields(ProtoWriter writer) const;
    void decodeFields(ProtoReader& reader);
};

// The same bytes as HeartbeatPing; only the envelope's payload case tells the two apart.
struct HeartbeatPong {
    uint64_t nonce = 0; // the nonce of the ping it answers

    friend bool operator==(const HeartbeatPong&, const HeartbeatPong&) = default;
    static const std::vector<ProtoFieldDescriptor>& protoFields();
    ProtoWriter encodeFields(ProtoWriter writer) const;
    void decodeFields(ProtoReader& reader);
};

struct LinkProbe {
    uint64_t nonce = 0;
    uint32_t index = 0; // the probe's number in its series, from 0
    bool echo = false;  // true on the answer to a probe

    friend bool operator==(const LinkProbe&, const LinkProbe&) = default;
    static const std::vector<ProtoFieldDescriptor>& protoFields();
    ProtoWriter encodeFields(ProtoWriter writer) const;
    void decodeFields(ProtoReader& reader);
};

} // namespace orvi::LiveWire
