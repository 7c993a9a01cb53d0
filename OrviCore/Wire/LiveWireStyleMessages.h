#pragma once

#include "OrviCore/Wire/LiveWireText.h"
#include "OrviCore/Wire/ProtoFieldDescriptor.h"
#include "OrviCore/Wire/ProtoReader.h"
#include "OrviCore/Wire/ProtoWriter.h"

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
    static const std::vector<ProtoFieldDescriptor>& protoFields();
    ProtoWriter encodeFields(ProtoWriter writer) const;
    void decodeFields(ProtoReader& reader);
};

struct StyleWithdraw {
    Text editId;

    friend bool operator==(const StyleWithdraw&, const StyleWithdraw&) = default;
    static const std::vector<ProtoFieldDescriptor>& protoFields();
    ProtoWriter encodeFields(ProtoWriter writer) const;
    void decodeFields(ProtoReader& reader);
};

} // namespace orvi::LiveWire
