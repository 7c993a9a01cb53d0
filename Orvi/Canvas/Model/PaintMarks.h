#pragma once

#include "Orvi/Canvas/Ports/PictureBitmap.h"
#include "OrviCore/Canvas/CanvasGeometry.h"
#include "OrviCore/Drawing/Mark.h"
#include "OrviCore/Render/DrawingContext.h"

#include <functional>
#include <span>

namespace orvi {

// The one painter of a note's marks onto its paper, clipped to the paper's rounded rectangle, so the
// surface, the draft picture and the replay show a note alike. `include` leaves marks unpainted that
// still count as lying under a later fill; a picture missing from `pictures` paints nothing.
void paintMarks(DrawingContext& context, std::span<const Mark> marks, const Pictures& pictures,
                const std::function<bool(const Mark&)>& include, const CanvasGeometry::Box& paper,
                double cornerRadius);

} // namespace orvi
