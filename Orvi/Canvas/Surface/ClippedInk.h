#pragma once

#include "OrviCore/Drawing/Stroke.h"
#include "OrviCore/Render/DrawingContext.h"

namespace orvi {

// Paints a stroke as the whole of it shows within the context's clip. A segment of a round plain line
// that keeps a diameter away from the clip's rows gives the rasteriser no edge there, so only the runs
// of segments that come nearer are stroked, as one path: a growing stroke's repaint of its dirty
// rectangle then costs what the ink in the rectangle's rows costs, not what the whole stroke does.
void paintWithinClip(DrawingContext& context, const Stroke& stroke, double width, double height);

} // namespace orvi
