#include "OrviCore/Wire/ProtoFieldDescriptor.h"

#include <array>

namespace orvi {

namespace {

constexpr std::array<std::string_view, 4> labelNames{"singular", "optional", "repeated", "oneof"};

} // namespace

std::string ProtoFieldDescriptor::description() const {
    return std::string(rawValue(label)) + " " + type + " " + name + " = " + std::to_string(number);
}

std::string_view rawValue(ProtoFieldDescriptor::Label label) {
    return labelNames[static_cast<size_t>(label)];
}

std::optional<ProtoFieldDescriptor::Label> protoFieldLabel(std::string_view raw) {
    for (size_t i = 0; i < labelNames.size(); ++i) {
        if (labelNames[i] == raw) {
            return static_cast<ProtoFieldDescriptor::Label>(i);
        }
    }
    return std::nullopt;
}

} // namespace orvi
