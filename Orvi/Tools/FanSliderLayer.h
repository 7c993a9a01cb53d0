#pragma once

#include <QWidget>

namespace orvi {

class ToolFan;

// The tracks, fills and knobs of every slider row of the fan, in one canvas of its own, so that a
// slider step repaints only this layer. It takes no touches.
class FanSliderLayer : public QWidget {
    Q_OBJECT
  public:
    explicit FanSliderLayer(ToolFan& fan);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    ToolFan& fan_;
};

} // namespace orvi
