#pragma once

#include "OrviCore/Wire/LiveWireText.h"
#include "OrviCore/Wire/ProtoSchema.h"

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
};

struct FillChunk {
    Text fillId;
    uint32_t index = 0; // from 0
    uint32_t count = 0;
    std::vector<uint8_t> data;

    friend bool operator==(const FillChunk&, const FillChunk&) = default;
};

struct FillWithdraw {
    Text fillId;

    friend bool operator==(const FillWithdraw&, const FillWithdraw&) = default;
};

} // namespace orvi::LiveWire

namespace orvi {

template <> struct ProtoSchema<LiveWire::FillBegin> {
    using Message = LiveWire::FillBegin;
    using enum ProtoFieldDescriptor::Label;
    static constexpr std::tuple fields{
        ProtoField{"fill_id", 1, "string", singular, &Message::fillId},
        ProtoField{"grid_width", 2, "uint32", singular, &Message::gridWidth},
        ProtoField{"grid_height", 3, "uint32", singular, &Message::gridHeight},
        ProtoField{"algorithm_version", 4, "uint32", singular, &Message::algorithmVersion},
        ProtoField{"color_argb", 5, "fixed32", singular, &Message::colorArgb},
        ProtoField{"geometry_kind", 6, "uint32", singular, &Message::geometryKind},
        ProtoField{"total_bytes", 7, "uint32", singular, &Message::totalBytes},
        ProtoField{"sha256", 8, "bytes", singular, &Message::sha256},
        ProtoField{"chunk_count", 9, "uint32", singular, &Message::chunkCount},
        ProtoField{"author_user_id", 10, "string", singular, &Message::authorUserId},
        ProtoField{"author_device_id", 11, "string", singular, &Message::authorDeviceId},
    };
};

template <> struct ProtoSchema<LiveWire::FillChunk> {
    using Message = LiveWire::FillChunk;
    using enum ProtoFieldDescriptor::Label;
    static constexpr std::tuple fields{
        ProtoField{"fill_id", 1, "string", singular, &Message::fillId},
        ProtoField{"index", 2, "uint32", singular, &Message::index},
        ProtoField{"count", 3, "uint32", singular, &Message::count},
        ProtoField{"data", 4, "bytes", singular, &Message::data},
    };
};

template <> struct ProtoSchema<LiveWire::FillWithdraw> {
    using Message = LiveWire::FillWithdraw;
    using enum ProtoFieldDescriptor::Label;
    static constexpr std::tuple fields{
        ProtoField{"fill_id", 1, "string", singular, &Message::fillId},
    };
};

} // namespace orvi
