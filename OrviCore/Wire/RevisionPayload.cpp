#include "OrviCore/Wire/RevisionPayload.h"

#include "OrviCore/Wire/ProtoMessage.h"

namespace orvi::RevisionPayload {

namespace {

bool usableTerm(uint32_t term) {
    return term != 0 && term < 2147483648u;
}

} // namespace

std::string Refusal::description() const {
    switch (kind) {
    case Kind::unreadable:
        return "unreadable(" + error.description() + ")";
    case Kind::unsupportedVersion:
        return "unsupportedVersion(" + std::to_string(version) + ")";
    case Kind::missingCanvas:
        return "missingCanvas";
    case Kind::invalidFill:
        return "invalidFill";
    case Kind::unknownOperation:
        return "unknownOperation";
    }
    return "unknown";
}

std::vector<uint8_t> encode(const RevisionWire::CanvasAspectRatio& canvas,
                            std::vector<RevisionWire::Operation> operations, uint32_t formatVersion,
                            std::vector<std::string> brushRecipesJson) {
    return serializedData(RevisionWire::RevisionDelta{formatVersion, canvas, std::move(operations),
                                                      std::move(brushRecipesJson)});
}

std::expected<RevisionWire::RevisionDelta, Refusal> decode(std::span<const uint8_t> bytes) {
    auto delta = fromSerializedBytes<RevisionWire::RevisionDelta>(bytes);
    if (!delta) {
        return std::unexpected(Refusal::unreadable(delta.error()));
    }
    if (delta->formatVersion - 1 > currentFormatVersion - 1) {
        return std::unexpected(Refusal::unsupportedVersion(delta->formatVersion));
    }
    if (!delta->canvas || !usableTerm(delta->canvas->width) || !usableTerm(delta->canvas->height)) {
        return std::unexpected(Refusal::missingCanvas());
    }
    return std::move(*delta);
}

} // namespace orvi::RevisionPayload
