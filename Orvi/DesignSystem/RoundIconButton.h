#pragma once

#include "Orvi/DesignSystem/CircleButton.h"
#include "Orvi/DesignSystem/OrviIcon.h"

#include <cstdint>
#include <functional>

namespace orvi {

// An icon, 18 pt, in a circle, 36 pt, of the control surface, or of the selected green while active
// (with the selected trait).
class RoundIconButton : public CircleButton {
    Q_OBJECT
  public:
    static constexpr int side = 36;

    RoundIconButton(OrviIcon icon, bool active, uint32_t tint, const QString& label,
                    std::function<void()> action, QWidget* parent = nullptr);

    bool active() const { return active_; }
    void setActive(bool active);
    // A larger or smaller circle and icon than the standard 36 and 18 pt.
    void setSides(int side, int iconSide);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    OrviIcon icon_;
    bool active_;
    uint32_t tint_;
    int iconSide_ = 18;
};

} // namespace orvi
