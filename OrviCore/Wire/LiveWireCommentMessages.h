#pragma once

#include "OrviCore/Wire/LiveWireText.h"
#include "OrviCore/Wire/ProtoSchema.h"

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
};

struct IdeaRoll {
    Text audience;      // an idea audience's wire name: "friend", "partner" or "group"
    uint32_t index = 0; // position in that audience's idea list, from 0

    friend bool operator==(const IdeaRoll&, const IdeaRoll&) = default;
};

} // namespace orvi::LiveWire

namespace orvi {

template <> struct ProtoSchema<LiveWire::LiveComment> {
    using Message = LiveWire::LiveComment;
    using enum ProtoFieldDescriptor::Label;
    static constexpr std::tuple fields{
        ProtoField{"comment_id", 1, "string", singular, &Message::commentId},
        ProtoField{"body", 2, "string", singular, &Message::body},
        ProtoField{"client_timestamp_millis", 3, "uint64", singular, &Message::clientTimestampMillis},
    };
};

template <> struct ProtoSchema<LiveWire::IdeaRoll> {
    using Message = LiveWire::IdeaRoll;
    using enum ProtoFieldDescriptor::Label;
    static constexpr std::tuple fields{
        ProtoField{"audience", 1, "string", singular, &Message::audience},
        ProtoField{"index", 2, "uint32", singular, &Message::index},
    };
};

} // namespace orvi
