#pragma once

#include "OrviCore/Render/PixelSurface.h"

#include <memory>
#include <string>
#include <unordered_map>

namespace orvi {

// Decoded sticker pictures by their `imageID`, shared by every painter of a note.
using Pictures = std::unordered_map<std::string, std::shared_ptr<const PixelSurface>>;

} // namespace orvi
