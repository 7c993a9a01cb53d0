#pragma once

#include "OrviCore/Live/LiveOperations.h"

#include <string>

namespace orvi::testing {

// The start of a short pen stroke, the mark the scenarios draw when only its arrival matters.
inline LiveStrokeOperation penStrokeBegin(const std::string& strokeId) {
    return LiveStrokeOperation::Begin{.strokeId = strokeId,
                                      .tool = DrawingTool::pen,
                                      .colorARGB = 0xff102030,
                                      .width = 4,
                                      .points = {{.x = 0.25f, .y = 0.5f}, {.x = 0.3f, .y = 0.5f}}};
}

} // namespace orvi::testing
