#pragma once

#include <QObject>
#include <QPointF>

#include <functional>
#include <optional>

class QWidget;

namespace orvi {

// The mouse, touches and a tablet pen on one widget as a single finger: where it lands, each move
// and the lift, in the widget's coordinates. Other fingers while one is down are ignored; a
// cancelled touch lifts it.
class OneFinger : public QObject {
    Q_OBJECT
  public:
    struct Handlers {
        std::function<void(QPointF)> down;
        std::function<void(QPointF)> moved;
        std::function<void()> lifted;
    };

    OneFinger(QWidget* widget, Handlers handlers);
    bool isDown() const { return down_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void press(QPointF at);
    void move(QPointF at);
    void lift();

    QWidget* widget_;
    Handlers handlers_;
    bool down_ = false;
    std::optional<int> touch_; // the touch point that is the finger
};

} // namespace orvi
