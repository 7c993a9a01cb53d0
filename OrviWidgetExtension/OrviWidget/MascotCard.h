#pragma once

#include <QRectF>
#include <QString>

class QPainter;

namespace orvi {

// A mascot above a short text, for every state without a drawing to show.
struct MascotCard {
    // The name of a compiled-in picture, without its type.
    QString mascot;
    // A localisation key.
    QString text;

    // Draws the card centred in `area`; a missing mascot leaves the text alone.
    void paint(QPainter& painter, const QRectF& area) const;
    QString accessibilityLabel() const;
};

} // namespace orvi
