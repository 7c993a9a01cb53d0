#pragma once

#include <cstdint>
#include <optional>

namespace orvi {

enum class ProtoWireType : uint8_t {
    varint = 0,
    fixed64 = 1,
    lengthDelimited = 2,
    fixed32 = 5,
};

// Exactly 0, 1, 2 and 5 name a wire type; the group types 3 and 4 and everything else do not.
constexpr std::optional<ProtoWireType> protoWireType(uint8_t raw) {
    switch (raw) {
    case 0:
    case 1:
    case 2:
    case 5:
        return static_cast<ProtoWireType>(raw);
    default:
        return std::nullopt;
    }
}

struct ProtoTag {
    uint32_t field = 0;
    ProtoWireType wireType = ProtoWireType::varint;

    friend bool operator==(const ProtoTag&, const ProtoTag&) = default;
};

} // namespace orvi
