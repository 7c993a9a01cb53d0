#include "Orvi/Canvas/Model/FillDiagnostic.h"

#include "OrviCore/Wire/FillRasterSize.h"

#include <array>
#include <cstdio>

namespace orvi {

namespace {

std::string_view targetName(FillTarget::Kind kind) {
    switch (kind) {
    case FillTarget::Kind::stroke:
        return "STROKE";
    case FillTarget::Kind::fill:
        return "FILL";
    case FillTarget::Kind::newRegion:
        return "NEW_REGION";
    case FillTarget::Kind::noTarget:
        return "NO_TARGET";
    case FillTarget::Kind::ambiguous:
        return "AMBIGUOUS";
    }
    return "";
}

} // namespace

std::string FillDiagnostic::text() const {
    std::string line = "floor=" + (floor ? std::to_string(*floor) : "unknown");
    if (tap) {
        auto grid = FillRaster::size(aspectRatio);
        line += " grid=" + std::to_string(static_cast<int64_t>(tap->x * static_cast<float>(grid.width))) +
                "," + std::to_string(static_cast<int64_t>(tap->y * static_cast<float>(grid.height)));
    }
    if (target) {
        line += " target=";
        line += targetName(target->kind());
    }
    std::array<char, 9> hex{};
    std::snprintf(hex.data(), hex.size(), "%X", static_cast<unsigned>(rgba));
    line += " rgba=" + std::string(hex.data()) + " result=" + result;
    if (detail) {
        line += " " + *detail;
    }
    return line;
}

} // namespace orvi
