#include "OrviCore/Wire/LivePayload.h"

#include "OrviCore/Wire/ProtoMessage.h"

#include <algorithm>

namespace orvi::LivePayload {

std::vector<uint8_t> encode(const LiveWire::Envelope& envelope) {
    return serializedData(envelope);
}

std::optional<LiveWire::Envelope> decode(std::span<const uint8_t> bytes) {
    auto envelope = fromSerializedBytes<LiveWire::Envelope>(bytes);
    if (!envelope) {
        return std::nullopt;
    }
    return std::move(*envelope);
}

bool negotiable(std::span<const uint32_t> versions) {
    return std::ranges::find(versions, protocolVersion) != versions.end();
}

} // namespace orvi::LivePayload
