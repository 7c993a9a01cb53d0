#pragma once

#include <QPointF>

#include <cstdint>
#include <map>
#include <optional>

namespace orvi {

// A gesture over the object in hand while at least one of its fingers is down, in the surface's
// points: one finger drags the object, two move, turn and scale it, a touch that never moved is a tap.
struct PlacementGesture {
    struct Pair {
        QPointF centre;
        double spread = 0;
        double angle = 0; // radians
    };

    QPointF down;        // where the first finger touched
    bool onHeld = false; // only then do the fingers move the object
    bool moving = false; // no longer a tap
    QPointF travelled;   // of a lone finger on the object before it became a drag
    std::map<int64_t, QPointF> locations;
    std::optional<Pair> pair; // the last two-finger reading
};

} // namespace orvi
