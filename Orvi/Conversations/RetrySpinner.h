#pragma once

#include "Orvi/DesignSystem/OrviSpinner.h"

#include <QWidget>

namespace orvi {

// The small refresh icon of a note being sent, 12 points, in green, turning as the app's spinners
// do from when it is shown.
class RetrySpinner : public QWidget {
    Q_OBJECT
  public:
    explicit RetrySpinner(QWidget* parent = nullptr);

    double angle() const { return turn_.angle(); } // degrees

  protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    SpinnerTurn turn_{this};
};

} // namespace orvi
