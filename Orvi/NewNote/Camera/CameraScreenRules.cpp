#include "Orvi/NewNote/Camera/CameraScreenRules.h"

#include "Orvi/Tools/FanPanelLayout.h"

namespace orvi::CameraScreenRules {

Area area(const std::optional<CameraAccess>& access, const CameraStep& step) {
    if (!access) {
        return Area::nothing;
    }
    switch (*access) {
    case CameraAccess::allowed:
        return step.isUnavailable() ? Area::unavailable : Area::viewfinder;
    case CameraAccess::notAsked:
        return Area::askAccess;
    case CameraAccess::denied:
        return Area::openSettings;
    case CameraAccess::restricted:
        return Area::restricted;
    }
    return Area::nothing;
}

bool shutterEnabled(const std::optional<CameraAccess>& access, bool importing, const CameraStep& step) {
    return access == CameraAccess::allowed && !importing && step.isViewfinder();
}

bool controlsShown(const std::optional<CameraAccess>& access, const CameraStep& step) {
    return access == CameraAccess::allowed && !step.isUnavailable();
}

std::optional<std::string> messageText(const CameraStep& step,
                                       const std::optional<std::string>& importError) {
    if (auto message = step.message()) {
        return message;
    }
    return importError;
}

std::vector<Bubble> bubbles(const std::optional<CameraAbilities>& abilities, double width, double height) {
    std::vector<Bubble::Kind> kinds;
    if (abilities && abilities->hasFlash) {
        kinds.push_back(Bubble::Kind::flash);
    }
    if (abilities && abilities->maxZoom > abilities->minZoom) {
        kinds.push_back(Bubble::Kind::zoom);
    }
    const FanPanelLayout layout{ArcGeometry(float(width)), width, height, {}};
    const auto xs = layout.spread(int64_t(kinds.size()));
    std::vector<Bubble> placed;
    for (size_t i = 0; i < kinds.size(); ++i) {
        placed.push_back({kinds[i], xs[i], layout.arc.y(float(height / 2), float(xs[i]))});
    }
    return placed;
}

} // namespace orvi::CameraScreenRules
