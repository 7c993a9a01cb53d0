#pragma once

#include "OrviCore/Drawing/Fill.h"
#include "OrviCore/Drawing/Mark.h"
#include "OrviCore/Render/DrawingContext.h"
#include "OrviCore/Render/Pictures.h"
#include "OrviCore/Render/PixelSurface.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// How fills and whole notes are painted. Every painter of fills goes through `paint`; the user
// space is the canvas rectangle (0, 0, width, height), y growing downward.
namespace orvi::FillRaster {

// A paint-over fill covers everything beneath it. Any other fill goes under the lines: the strokes
// and shapes of `priorMarks` (oldest first, restyles already resolved) stay visible over it inside
// its region, while what a later picture, text, paint-over fill or whole-canvas stroke covered
// stays covered. Nothing is painted for a size not above 0 or a mask whose image cannot be made.
void paint(DrawingContext& context, const Fill& fill, std::span<const Mark> priorMarks, double width,
           double height, const Pictures& pictures);

// One mark as the note shows it, given the marks painted before it.
void paintMark(DrawingContext& context, const Mark& mark, std::span<const Mark> priorMarks,
               const Pictures& pictures, double width, double height);
// The marks with their restyles resolved, oldest first.
void paintMarks(DrawingContext& context, std::span<const Mark> marks, const Pictures& pictures, double width,
                double height);

// The fill painted alone at its own grid size on a transparent ground; none on failure.
std::optional<PixelSurface> compositeImage(const Fill& fill, std::span<const Mark> priorMarks,
                                           const Pictures& pictures);

// The image's PNG bytes, or none.
std::optional<std::vector<uint8_t>> png(const PixelSurface& image);

} // namespace orvi::FillRaster
