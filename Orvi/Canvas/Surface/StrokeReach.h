#pragma once

#include "OrviCore/Drawing/Stroke.h"

#include <optional>

namespace orvi {

// How far beyond its points, in paper widths, a stroke can paint: the wide of its stamps with their
// scatter, sparkle flakes and wet edge, and at least twice its widest pressed width. None for a
// brush that does not paint along its path (it fills the whole canvas or nothing). The redraw of a
// growing stroke, the tiles and the painting of uncovered parts all ask this one reach, so none of
// them cuts what another paints.
std::optional<float> strokeReach(const Stroke& stroke);

} // namespace orvi
