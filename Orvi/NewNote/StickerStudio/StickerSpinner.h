#pragma once

#include "Orvi/DesignSystem/OrviSpinner.h"

#include <QWidget>

namespace orvi {

// The sticker screens' busy mark: a 24-point accent ring in the middle of whatever area it is
// given, turning while it is shown.
class StickerSpinner : public QWidget {
    Q_OBJECT
  public:
    explicit StickerSpinner(QWidget* parent = nullptr);

  protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    SpinnerTurn turn_{this};
};

} // namespace orvi
