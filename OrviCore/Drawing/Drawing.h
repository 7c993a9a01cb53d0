#pragma once

#include "OrviCore/Drawing/CanvasBackground.h"
#include "OrviCore/Drawing/Mark.h"

#include <vector>

namespace orvi {

// A note's content: what lies under the marks, and the marks in paint order.
struct Drawing {
    CanvasBackground background = CanvasBackground::blank();
    std::vector<Mark> marks;

    CanvasAspectRatio aspectRatio() const { return background.aspectRatio(); }

    friend bool operator==(const Drawing&, const Drawing&) = default;
};

} // namespace orvi
