#pragma once

#include "OrviCore/Streaks/Streak.h"

#include <QPointF>
#include <QRectF>

#include <cstdint>

class QPainter;

namespace orvi {

// The capsule of a streak's day count beside its plant; the tile makes it a repair button when the
// streak has lapsed. Hidden from accessibility: the tile's label names the streak.
struct StreakBadge {
    int64_t days = 0;
    Sprout sprout = Sprout::sprout;

    // The badge's rectangle with its top-left corner at `origin`.
    QRectF frame(QPointF origin) const;
    void paint(QPainter& painter, QPointF origin) const;
};

} // namespace orvi
