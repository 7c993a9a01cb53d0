#pragma once

#include "OrviCore/Wire/LiveWireText.h"
#include "OrviCore/Wire/ProtoSchema.h"

#include <cstdint>
#include <vector>

// A restyle and its withdrawal. StyleEdit has the fields and bytes of the revision messages'
// StyleOperation, so a restyle is written alike for a peer and for a revision.
namespace orvi::LiveWire {

struct StyleEdit {
    Text editId;
    Text authorUserId;
    Text authorDeviceId;
    Text targetId; // the stroke or fill it recolours
    uint32_t colorArgb = 0;

    friend bool operator==(const StyleEdit&, const StyleEdit&) = default;
};

struct StyleWithdraw {
    Text editId;

    friend bool operator==(const StyleWithdraw&, const StyleWithdraw&) = default;
};

} // namespace orvi::LiveWire

namespace orvi {

template <> struct ProtoSchema<LiveWire::StyleEdit> {
    using Message = LiveWire::StyleEdit;
    using enum ProtoFieldDescriptor::Label;
    static constexpr std::tuple fields{
        ProtoField{"edit_id", 1, "string", singular, &Message::editId},
        ProtoField{"author_user_id", 2, "string", singular, &Message::authorUserId},
        ProtoField{"author_device_id", 3, "string", singular, &Message::authorDeviceId},
        ProtoField{"target_id", 4, "string", singular, &Message::targetId},
        ProtoField{"color_argb", 5, "fixed32", singular, &Message::colorArgb},
    };
};

template <> struct ProtoSchema<LiveWire::StyleWithdraw> {
    using Message = LiveWire::StyleWithdraw;
    using enum ProtoFieldDescriptor::Label;
    static constexpr std::tuple fields{
        ProtoField{"edit_id", 1, "string", singular, &Message::editId},
    };
};

} // namespace orvi
