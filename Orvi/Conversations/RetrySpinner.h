#pragma once

#include "Orvi/DesignSystem/OrviSpinner.h"

namespace orvi {

// The small refresh icon of a note being sent, 12 points, in green, turning as the app's spinners
// do from when it is shown.
class RetrySpinner : public TurningView {
    Q_OBJECT
  public:
    explicit RetrySpinner(QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace orvi
