#pragma once

#include "OrviWidgetExtension/OrviWidget/MascotCard.h"
#include "OrviWidgetExtension/OrviWidget/StreakPill.h"

#include <QRectF>
#include <QStringList>

#include <optional>
#include <variant>

class QPainter;

namespace orvi {

class OrviEntry;
struct WidgetPicture;

// What the widget shows for an entry: its drawing with the streak pill, or a mascot card saying why
// there is no drawing. The same for every family.
class OrviWidgetView {
  public:
    explicit OrviWidgetView(const OrviEntry& entry) : entry_(entry) {}

    // The card shown in place of a drawing; none when the drawing shows.
    std::optional<MascotCard> card() const;
    // The pill over the drawing; none without a streak or with one past its stage at the entry's date.
    std::optional<StreakPill> pill() const;
    // The drawing's frame in `area`: fitted, never cropped, centred.
    QRectF pictureFrame(const QRectF& area) const;
    // 0 for a picture with transparent pixels, else 16.
    qreal cornerRadius() const;

    void paint(QPainter& painter, const QRectF& area) const;
    QStringList accessibilityLabels() const;

  private:
    const WidgetPicture* picture() const;

    const OrviEntry& entry_;
};

} // namespace orvi
