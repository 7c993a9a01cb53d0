#pragma once

#include "Orvi/DesignSystem/CircleButton.h"

#include <cstdint>
#include <functional>

namespace orvi {

// A colour of the colour sheet: a disc of the colour, opaque; when chosen it shrinks by 4 pt inside
// a white 2-pt ring and carries the selected trait. Its name is spoken as given.
class PickerSwatch : public CircleButton {
    Q_OBJECT
  public:
    PickerSwatch(uint32_t colour, bool chosen, const QString& name, double size, std::function<void()> action,
                 QWidget* parent = nullptr);

    uint32_t colour() const { return colour_; }
    bool chosen() const { return chosen_; }
    void setChosen(bool chosen);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    uint32_t colour_;
    bool chosen_;
};

} // namespace orvi
