#pragma once

#include "Orvi/DesignSystem/OrviSpinner.h"

namespace orvi {

// The sticker screens' busy mark: a 24-point accent ring in the middle of whatever area it is
// given, turning while it is shown.
class StickerSpinner : public TurningView {
    Q_OBJECT
  public:
    using TurningView::TurningView;

  protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace orvi
