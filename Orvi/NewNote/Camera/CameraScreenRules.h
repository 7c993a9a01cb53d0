#pragma once

#include "Orvi/Media/CameraCapture.h"
#include "OrviCore/Media/CameraFlow.h"

#include <optional>
#include <string>
#include <vector>

// What the camera screen shows, from its controller's state and its caller's import.
namespace orvi::CameraScreenRules {

// What fills the area between the header and the control bar.
enum class Area { nothing, viewfinder, unavailable, askAccess, openSettings, restricted };
Area area(const std::optional<CameraAccess>& access, const CameraStep& step);

// The shutter, the switch button and the hardware shutter take presses.
bool shutterEnabled(const std::optional<CameraAccess>& access, bool importing, const CameraStep& step);
// The control bar is drawn at all.
bool controlsShown(const std::optional<CameraAccess>& access, const CameraStep& step);
// The banner over the picture: the step's notice, else the caller's import failure.
std::optional<std::string> messageText(const CameraStep& step, const std::optional<std::string>& importError);

struct Bubble {
    enum class Kind { flash, zoom };
    Kind kind;
    double x;
    double y;
};
// The flash and zoom bubbles that the abilities call for, their centres on the band's arc.
std::vector<Bubble> bubbles(const std::optional<CameraAbilities>& abilities, double width, double height);

} // namespace orvi::CameraScreenRules
