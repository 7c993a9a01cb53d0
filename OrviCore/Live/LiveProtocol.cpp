#include "OrviCore/Live/LiveProtocol.h"

#include "OrviCore/Wire/LivePayload.h"
#include "OrviCore/Wire/ProtoMessage.h"

#include <algorithm>

namespace orvi::LiveProtocol {

namespace {

bool contains(std::span<const uint32_t> versions, uint32_t wanted) {
    return std::ranges::find(versions, wanted) != versions.end();
}

} // namespace

bool negotiable(std::span<const uint32_t> versions) {
    return std::ranges::any_of(versions, [](uint32_t each) { return contains(supportedVersions, each); });
}

std::optional<uint32_t> negotiatedVersion(std::span<const uint32_t> peerVersions,
                                          std::span<const uint32_t> localVersions) {
    for (const uint32_t local : localVersions) {
        if (contains(supportedVersions, local) && contains(peerVersions, local)) {
            return local;
        }
    }
    return std::nullopt;
}

std::vector<uint8_t> encode(const LiveWire::Envelope& envelope) {
    return serializedData(envelope);
}

std::optional<std::vector<uint8_t>> encodeForVersion(const LiveWire::Envelope& envelope, uint32_t version) {
    if (!contains(supportedVersions, version)) {
        return std::nullopt;
    }
    if (const auto* begin = envelope.payloadAs<LiveWire::StrokeBegin>()) {
        if ((version <= 3 && !begin->glitterColorsArgb.empty()) ||
            (version <= 4 && !begin->brushRecipeJson.empty())) {
            return std::nullopt;
        }
    }
    LiveWire::Envelope stamped = envelope;
    stamped.protocolVersion = version;
    return serializedData(stamped);
}

std::optional<LiveWire::Envelope> decode(std::span<const uint8_t> bytes) {
    if (static_cast<int64_t>(bytes.size()) > maxMessageBytes) {
        return std::nullopt;
    }
    return LivePayload::decode(bytes);
}

} // namespace orvi::LiveProtocol
