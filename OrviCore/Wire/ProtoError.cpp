#include "OrviCore/Wire/ProtoError.h"

namespace orvi {

std::string ProtoError::description() const {
    switch (kind) {
    case Kind::wrongWireType:
        return "wrongWireType(field " + std::to_string(field) + ")";
    case Kind::unsupportedWireType:
        return "unsupportedWireType(" + std::to_string(wireType) + ")";
    case Kind::truncated:
        return "truncated";
    case Kind::malformedVarint:
        return "malformedVarint";
    case Kind::invalidFieldNumber:
        return "invalidFieldNumber";
    }
    return "unknown";
}

} // namespace orvi
