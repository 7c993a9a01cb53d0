#include "Orvi/Canvas/Ports/CanvasTarget.h"

namespace orvi {

std::string CanvasTarget::draftKey() const {
    if (const auto* id = conversation()) {
        return "draft:" + id->rawValue;
    }
    if (const auto* id = peer()) {
        return "peer:" + id->rawValue;
    }
    if (const auto* id = note()) {
        return id->rawValue;
    }
    return "scratch";
}

} // namespace orvi
