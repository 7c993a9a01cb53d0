#pragma once

#include "OrviCore/Drawing/CanvasBackground.h"

#include <filesystem>
#include <optional>

namespace orvi {

// A picked picture stored as a photo that waits for its square framing.
struct AvatarFraming {
    CanvasPhoto photo;
    std::optional<std::filesystem::path> file; // none when the photo's file was not found
};

} // namespace orvi
