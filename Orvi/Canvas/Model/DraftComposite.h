#pragma once

#include "OrviCore/Drawing/CanvasBackground.h"
#include "OrviCore/Drawing/Mark.h"
#include "OrviCore/Render/Pictures.h"
#include "OrviCore/Render/PixelSurface.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace orvi {

// The picture of a kept draft that the conversation shows on its draft card: 600 pixels wide and
// shaped like the paper, the paper clipped to its rounded corners over an opaque ground, its
// colour, white or photo under the marks. PNG bytes; none when the pixels cannot be had.
std::optional<std::vector<uint8_t>> renderDraftComposite(const CanvasBackground& background,
                                                         std::span<const Mark> marks,
                                                         const Pictures& pictures,
                                                         const PixelSurface* paperPhoto);

} // namespace orvi
