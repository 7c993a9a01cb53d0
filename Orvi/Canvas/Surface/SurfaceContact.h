#pragma once

#include <QPointF>

#include <cstdint>
#include <optional>

namespace orvi {

// One point of a touch, tablet or mouse, as the drawing surface's intake sees it.
struct SurfaceContact {
    int64_t id;
    QPointF at;
    double time; // seconds
    std::optional<float> pressure;
    bool pen;
};

} // namespace orvi
