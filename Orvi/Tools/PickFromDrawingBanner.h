#pragma once

#include <QWidget>

#include <functional>

namespace orvi {

// The hint over the top of the drawing screen while a colour is picked from the drawing: a pipette,
// the hint and a cancel button on a dark capsule ("canvas.sampling"; its button
// "canvas.sampling.cancel").
class PickFromDrawingBanner : public QWidget {
    Q_OBJECT
  public:
    explicit PickFromDrawingBanner(std::function<void()> cancel, QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace orvi
