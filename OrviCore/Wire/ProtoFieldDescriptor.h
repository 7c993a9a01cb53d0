#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orvi {

// One field of a message schema, as a message's static `protoFields` table documents it.
struct ProtoFieldDescriptor {
    enum class Label { singular, optional, repeated, oneof };

    std::string name; // lower snake case: "time_offset_millis"
    uint32_t number = 0;
    std::string type; // "uint32", "string", ... or a message or enumeration name: "Point"
    Label label = Label::singular;

    friend bool operator==(const ProtoFieldDescriptor&, const ProtoFieldDescriptor&) = default;

    // "optional float pressure = 3"
    std::string description() const;
};

std::string_view rawValue(ProtoFieldDescriptor::Label label);
std::optional<ProtoFieldDescriptor::Label> protoFieldLabel(std::string_view raw);

} // namespace orvi
