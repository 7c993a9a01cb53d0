#pragma once

#include "OrviCore/Tools/WheelItem.h"

#include "Orvi/DesignSystem/CircleButton.h"

#include <cstdint>
#include <functional>

namespace orvi {

// The round button of one tool-wheel item: its icon over a dark disc, ringed in the accent colour
// while it stands at the wheel's centre. Identifier "fan.tool." and the item's fan identifier.
class WheelButton : public CircleButton {
    Q_OBJECT
  public:
    // What the wheel gives a button at `slot` slots from its centre.
    struct Look {
        double diameter;
        bool centred;
        uint32_t tint;
        friend bool operator==(const Look&, const Look&) = default;
    };
    // 64 pt in the middle down to 44 two slots out; the selected item shows the ink unless it is the
    // eraser or the ink is too dark to read.
    static Look look(float slot, bool selected, const WheelItem& item, uint32_t ink);

    WheelButton(WheelItem item, Look look, bool selected, std::function<void()> tap,
                QWidget* parent = nullptr);

    const WheelItem& item() const { return item_; }
    const Look& currentLook() const { return look_; }
    bool selected() const { return selected_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    WheelItem item_;
    Look look_;
    bool selected_;
};

} // namespace orvi
