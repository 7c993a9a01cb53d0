#pragma once

#include "OrviCore/Wire/LiveWireText.h"
#include "OrviCore/Wire/ProtoFieldDescriptor.h"
#include "OrviCore/Wire/ProtoReader.h"
#include "OrviCore/Wire/ProtoWriter.h"

#include <cstdint>
#include <vector>

// What a room shares besides drawing: comments written during the session and rolled ideas.
// Comment limits apply where comments are written and accepted, not here.
namespace orvi::LiveWire {

struct LiveComment {
    Text commentId;
    Text body;
    uint64_t clientTimestampMillis = 0; // on the author's clock

    friend bool operator==(const LiveComment&, const LiveComment&) = default;
    static const std::vector<ProtoFieldDescriptor>& protoFields();
    ProtoWriter encodeFields(ProtoWriter writer) const;
    void decodeFields(ProtoReader& reader);
};

struct IdeaRoll {
    Text audience;      // an idea audience's wire name: "friend", "partner" or "group"
    uint32_t index = 0; // position in that audience's idea list, from 0

    friend bool operator==(const IdeaRoll&, const IdeaRoll&) = default;
    static const std::vector<ProtoFieldDescriptor>& protoFields();
    ProtoWriter encodeFields(ProtoWriter writer) const;
    void decodeFields(ProtoReader& reader);
};

} // namespace orvi::LiveWire
