#pragma once

#include "Orvi/DesignSystem/CircleButton.h"

#include <functional>

namespace orvi {

// A free slot of a palette: a white disc in a dashed ring; a tap puts the current colour in.
class EmptySlot : public CircleButton {
    Q_OBJECT
  public:
    EmptySlot(double size, std::function<void()> action, QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent* event) override;
};

// The cross over a colour that a tap removes; it takes no touches itself.
class RemoveMark : public QWidget {
    Q_OBJECT
  public:
    explicit RemoveMark(QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace orvi
