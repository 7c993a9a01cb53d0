#pragma once

#include "OrviCore/Wire/LiveWireText.h"
#include "OrviCore/Wire/ProtoFieldDescriptor.h"
#include "OrviCore/Wire/ProtoReader.h"
#include "OrviCore/Wire/ProtoWriter.h"

#include <cstdint>
#include <vector>

// A fill is too large for one message: a FillBegin with everything but the geometry, then
// `chunkCount` FillChunk pieces of it. Whether the numbers agree is judged where it is put together.
namespace orvi::LiveWire {

struct FillBegin {
    Text fillId;
    uint32_t gridWidth = 0;
    uint32_t gridHeight = 0;
    uint32_t algorithmVersion = 0;
    uint32_t colorArgb = 0;
    uint32_t geometryKind = 0; // 1 contours, 2 packed mask, 3 deflated packed mask
    uint32_t totalBytes = 0;
    std::vector<uint8_t> sha256;
    uint32_t chunkCount = 0;
    Text authorUserId;
    Text authorDeviceId;

    friend bool operator==(const FillBegin&, const FillBegin&) = default;
    static const std::vector<ProtoFieldDescriptor>& protoFields();
    ProtoWriter encodeFields(ProtoWriter writer) const;
    void decodeFields(ProtoReader& reader);
};

struct FillChunk {
    Text fillId;
    uint32_t index = 0; // from 0
    uint32_t count = 0;
    std::vector<uint8_t> data;

    friend bool operator==(const FillChunk&, const FillChunk&) = default;
    static const std::vector<ProtoFieldDescriptor>& protoFields();
    ProtoWriter encodeFields(ProtoWriter writer) const;
    void decodeFields(ProtoReader& reader);
};

struct FillWithdraw {
    Text fillId;

    friend bool operator==(const FillWithdraw&, const FillWithdraw&) = default;
    static const std::vector<ProtoFieldDescriptor>& protoFields();
    ProtoWriter encodeFields(ProtoWriter writer) const;
    void decodeFields(ProtoReader& reader);
};

} // namespace orvi::LiveWire
