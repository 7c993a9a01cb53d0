#pragma once

#include "OrviCore/Wire/RevisionDelta.h"

#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <vector>

// The entry point between raw bytes and the revision messages: refuses a delta that cannot be a
// usable revision before anybody looks at its operations.
namespace orvi::RevisionPayload {

// The newest revision format version this build reads and writes.
inline constexpr uint32_t currentFormatVersion = 8;

// Why received revision bytes cannot be used.
struct Refusal {
    enum class Kind : uint8_t {
        unreadable,         // `error`: not a valid delta encoding
        unsupportedVersion, // `version`: 0 or above currentFormatVersion
        missingCanvas,      // no canvas, or a term of 0 or beyond a signed 32-bit number
        invalidFill,        // raised by the revision codec
        unknownOperation,   // raised by the revision codec
    };

    Kind kind = Kind::unknownOperation;
    ProtoError error{};
    uint32_t version = 0;

    static Refusal unreadable(ProtoError error) { return {Kind::unreadable, error, 0}; }
    static Refusal unsupportedVersion(uint32_t version) { return {Kind::unsupportedVersion, {}, version}; }
    static Refusal missingCanvas() { return {Kind::missingCanvas, {}, 0}; }
    static Refusal invalidFill() { return {Kind::invalidFill, {}, 0}; }
    static Refusal unknownOperation() { return {Kind::unknownOperation, {}, 0}; }

    // Payloads stay at their defaults outside their own case.
    friend bool operator==(const Refusal&, const Refusal&) = default;

    std::string description() const;
};

// The delta of the four values, the canvas always present; checks nothing.
std::vector<uint8_t> encode(const RevisionWire::CanvasAspectRatio& canvas,
                            std::vector<RevisionWire::Operation> operations, uint32_t formatVersion,
                            std::vector<std::string> brushRecipesJson);

// The whole delta, or the first refusal: unreadable, then the version, then the canvas.
std::expected<RevisionWire::RevisionDelta, Refusal> decode(std::span<const uint8_t> bytes);

} // namespace orvi::RevisionPayload
