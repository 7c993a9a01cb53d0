#include "OrviCore/Media/CameraFlow.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace orvi {

CameraStep CameraStep::viewfinder(std::optional<std::string> message) {
    return CameraStep(Viewfinder{std::move(message)});
}

CameraStep CameraStep::capturing() {
    return CameraStep(Capturing{});
}

CameraStep CameraStep::unavailable() {
    return CameraStep(Unavailable{});
}

std::optional<std::string> CameraStep::message() const {
    const auto* viewfinder = std::get_if<Viewfinder>(&step_);
    return viewfinder != nullptr ? viewfinder->message : std::nullopt;
}

namespace CameraFlow {

CameraStep shoot(const CameraStep& current) {
    return current.isViewfinder() ? CameraStep::capturing() : current;
}

CameraStep captureFailed() {
    return CameraStep::viewfinder(std::string(takeFailedKey));
}

CameraStep importFailed() {
    return CameraStep::viewfinder(std::string(useFailedKey));
}

} // namespace CameraFlow

namespace CameraFlashes {

const std::vector<CameraFlash>& allCases() {
    static const std::vector<CameraFlash> cases{CameraFlash::off, CameraFlash::automatic, CameraFlash::on};
    return cases;
}

std::string_view rawValue(CameraFlash flash) {
    switch (flash) {
    case CameraFlash::off:
        return "off";
    case CameraFlash::automatic:
        return "auto";
    case CameraFlash::on:
        return "on";
    }
    return {};
}

std::optional<CameraFlash> fromRaw(std::string_view raw) {
    for (CameraFlash flash : allCases()) {
        if (rawValue(flash) == raw) {
            return flash;
        }
    }
    return std::nullopt;
}

CameraFlash next(CameraFlash flash) {
    switch (flash) {
    case CameraFlash::off:
        return CameraFlash::automatic;
    case CameraFlash::automatic:
        return CameraFlash::on;
    case CameraFlash::on:
        return CameraFlash::off;
    }
    return CameraFlash::off;
}

} // namespace CameraFlashes

namespace CameraZoom {

std::string label(float factor) {
    // A factor that is no number shows as no zoom.
    const float shown = std::isfinite(factor) ? std::nearbyint(factor * 10) / 10 : 1.0f;
    char digits[64];
    // Fixed notation in the shortest form that reads back as the same float: "1.5", "2".
    const auto written = std::to_chars(digits, digits + sizeof digits, shown, std::chars_format::fixed);
    return std::string(digits, written.ptr) + "\u00D7";
}

bool zoomed(float factor) {
    return factor > 1.05f;
}

float chipTarget(float factor) {
    return zoomed(factor) ? 1.0f : 2.0f;
}

float clamp(float factor, float min, float max) {
    if (!std::isfinite(factor)) {
        return min;
    }
    return std::min(std::max(factor, min), std::max(max, min));
}

} // namespace CameraZoom

} // namespace orvi
