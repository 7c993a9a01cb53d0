#pragma once

#include "Orvi/DesignSystem/OrviIcon.h"
#include "OrviCore/Tools/WheelItem.h"

#include <QString>

#include <string>

namespace orvi {

// How a tool-wheel item shows: its title key, its icon and the name its identifiers carry.
namespace wheelItem {

// "tool_" and the drawing tool's raw value (a preset's base tool), or "tool_write", "tool_image",
// "tool_sticker", "tool_shapes".
std::string titleKey(const WheelItem& item);
// A preset's name as stored; otherwise the localised text of the title key.
QString title(const WheelItem& item);
OrviIcon icon(const WheelItem& item);
// The drawing tool's raw value, "preset." and the preset's id, "write", "image", "sticker", "shape".
std::string fanIdentifier(const WheelItem& item);

} // namespace wheelItem

} // namespace orvi
