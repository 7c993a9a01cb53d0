#pragma once

#include "Orvi/DesignSystem/OrviColours.h"
#include "Orvi/Tools/FanPanelLayout.h"

#include <QWidget>

#include <functional>

namespace orvi {

// A slider along one arc row of a dome-topped panel: a press or drag anywhere in its band sets it,
// assistive technologies step it by a tenth. It lies under the panel's other controls and takes only
// touches in its band; it draws its track, and its fill and knob while enabled.
class ArcSlider : public QWidget {
    Q_OBJECT
  public:
    // `layout` gives the panel's geometry as it is now.
    ArcSlider(std::function<FanPanelLayout()> layout, FanRow row, const QString& identifier,
              const QString& labelKey, std::function<void(float)> set, QWidget* parent);

    void show(float value, uint32_t fill, bool enabled);
    float value() const { return value_; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

  private:
    std::function<FanPanelLayout()> layout_;
    FanRow row_;
    std::function<void(float)> set_;
    float value_ = 0;
    uint32_t fill_ = OrviColour::muted;
};

} // namespace orvi
