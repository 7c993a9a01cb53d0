#pragma once

#include "Orvi/DesignSystem/CircleButton.h"
#include "Orvi/DesignSystem/OrviIcon.h"
#include "Orvi/DesignSystem/OrviSpinner.h"

#include <functional>

namespace orvi {

// The round main action of a new-note editor (use the photo, save the sticker): the accent disc,
// 64 points across, with its icon in the background colour, or a turning spinner in the icon's
// place while busy; the whole drawn at an opacity of the owner's choosing.
class AccentDiscButton : public CircleButton {
    Q_OBJECT
  public:
    static constexpr int side = 64;

    AccentDiscButton(OrviIcon icon, std::function<void()> action, QWidget* parent = nullptr);
    void present(bool busy, double opacity = 1);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    OrviIcon icon_;
    bool busy_ = false;
    double opacity_ = 1;
    SpinnerTurn turn_{this};
};

} // namespace orvi
