#pragma once

#include "Orvi/DesignSystem/OrviIcon.h"

#include <QAbstractButton>
#include <QColor>

#include <functional>
#include <optional>

namespace orvi {

// An icon, 24 points unless set, centred in a square touch area that takes taps as a whole, on a
// disc when asked; `action` runs on a tap. A disabled button is drawn at 0.4 opacity unless set.
class OrviIconButton : public QAbstractButton {
    Q_OBJECT
  public:
    OrviIconButton(OrviIcon icon, int side, QColor tint, std::function<void()> action,
                   QWidget* parent = nullptr);

    void setIconSide(int side);
    // Draws the icon, made at its side, scaled into a centred square of `side`: a small icon from a
    // finer picture.
    void setIconDrawnSide(int side);
    void setTint(QColor tint);
    // A filled circle under the icon, with a ring of `ringWidth` inside its edge when `ring` is given.
    void setDisc(std::optional<QColor> fill, std::optional<QColor> ring = std::nullopt, double ringWidth = 2);
    // Something else (a spinner) may take the icon's place.
    void setIconShown(bool shown);
    void setDisabledOpacity(double opacity);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    OrviIcon icon_;
    QColor tint_;
    int iconSide_ = 24;
    std::optional<int> drawnSide_;
    std::optional<QColor> disc_;
    std::optional<QColor> ring_;
    double ringWidth_ = 2;
    bool iconShown_ = true;
    double disabledOpacity_ = 0.4;
};

} // namespace orvi
