#pragma once

#include "OrviCore/Streaks/Streak.h"

#include <QRectF>
#include <QString>

#include <cstdint>

class QPainter;

namespace orvi {

// The streak's day count beside the picture of its stage, on a dark capsule.
struct StreakPill {
    int64_t days = 0;
    Sprout sprout = Sprout::sprout;

    // The pill's size in points.
    QSizeF size() const;
    // Draws the pill with its top-leading corner at `origin`.
    void paint(QPainter& painter, QPointF origin) const;
    // "streak_days" filled with the day count.
    QString accessibilityLabel() const;
};

} // namespace orvi
