#pragma once

#include "OrviCore/Tools/WheelItem.h"

#include "Orvi/DesignSystem/CircleButton.h"

#include <cstdint>
#include <functional>
#include <optional>

namespace orvi {

// The round button under the drawing that shows the current tool and opens or closes the tool fan.
// Its icon takes the ink, lightened until it reads on the dark button. Identifier "canvas.tools".
class CenterToolButton : public CircleButton {
    Q_OBJECT
  public:
    static constexpr int diameter = 72;

    CenterToolButton(WheelItem item, std::optional<uint32_t> inkARGB, bool open, std::function<void()> toggle,
                     QWidget* parent = nullptr);

    void show(WheelItem item, std::optional<uint32_t> inkARGB, bool open);
    // The icon's colour.
    uint32_t tint() const;

    QSize sizeHint() const override { return {diameter, diameter}; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void describe();

    WheelItem item_;
    std::optional<uint32_t> inkARGB_;
    bool open_;
};

} // namespace orvi
