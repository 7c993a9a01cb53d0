#pragma once

#include <QAbstractButton>

#include <functional>

namespace orvi {

// A round control: it takes a tap only inside the circle inscribed in its frame, so a
// touch in a corner reaches what lies beneath, and runs its action on each tap.
class CircleButton : public QAbstractButton {
    Q_OBJECT
  public:
    CircleButton(std::function<void()> action, QWidget* parent = nullptr);

    // How faded the button is drawn while its row fades in or out or it passes a row's end.
    double fade() const { return fade_; }
    void setFade(double fade);

  protected:
    bool hitButton(const QPoint& position) const override;
    // Its icon, when it has one, centred; subclasses paint their own faces.
    void paintEvent(QPaintEvent* event) override;
    // The drawing's circle: the frame's inscribed circle.
    QRectF circle() const;

  private:
    double fade_ = 1;
};

} // namespace orvi
