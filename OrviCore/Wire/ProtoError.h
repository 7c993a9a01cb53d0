#pragma once

#include <cstdint>
#include <expected>
#include <string>

namespace orvi {

// The one failure of binary decoding.
struct ProtoError {
    enum class Kind : uint8_t {
        wrongWireType,       // `field`: a known field arrived with a wire type it does not read
        unsupportedWireType, // `wireType`: a tag carries wire type 3, 4, 6 or 7
        truncated,           // the input or the enclosing length ends inside a value
        malformedVarint,     // the tenth byte of a varint is above 1
        invalidFieldNumber,  // field number 0, or a tag that does not fit 32 bits
    };

    Kind kind = Kind::truncated;
    uint32_t field = 0;
    uint8_t wireType = 0;

    static constexpr ProtoError wrongWireType(uint32_t field) { return {Kind::wrongWireType, field, 0}; }
    static constexpr ProtoError unsupportedWireType(uint8_t wireType) {
        return {Kind::unsupportedWireType, 0, wireType};
    }
    static constexpr ProtoError truncated() { return {Kind::truncated, 0, 0}; }
    static constexpr ProtoError malformedVarint() { return {Kind::malformedVarint, 0, 0}; }
    static constexpr ProtoError invalidFieldNumber() { return {Kind::invalidFieldNumber, 0, 0}; }

    // Payloads are zero outside their own case, so member-wise equality compares case and payload.
    friend bool operator==(const ProtoError&, const ProtoError&) = default;

    // "wrongWireType(field 3)", "truncated", ...: for logs and test failures.
    std::string description() const;
};

template <class T> using ProtoResult = std::expected<T, ProtoError>;

} // namespace orvi
