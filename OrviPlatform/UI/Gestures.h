#pragma once

#include <QObject>
#include <QPointF>

#include <cstdint>
#include <deque>
#include <functional>

class QMouseEvent;
class QWidget;

namespace orvi {

// Taps, a long press and a sideways pan on one widget, the mouse being the finger (a phone's
// recognisers, iOS 18's behaviour). A press that moves `slop` points stops being a tap or a long
// press; it then begins the pan when the pan is on and the finger is moving more sideways than up or
// down at that moment (|vy| < |vx|), and otherwise goes on to the widget's ancestors, so that a
// scroll view under it scrolls. That choice is made once: a pan that turns vertical stays a pan. The
// pan reports its horizontal translation since the press, and at the lift that translation with a
// velocity estimated from the moves of the last tenth of a second. A pan cut short (turned off, the
// widget hidden or disabled) ends with (0, 0). Main thread.
class Gestures : public QObject {
    Q_OBJECT
  public:
    static constexpr double slop = 10;      // points
    static constexpr int longPressMs = 500; // how long a press lasts before it is a long press
    static constexpr int64_t velocityWindowMs = 100;

    struct Handlers {
        std::function<void()> tap;
        std::function<void()> longPress;
        std::function<void(double translation)> panChanged;
        std::function<void(double translation, double velocity)> panEnded;
    };

    Gestures(QWidget* widget, Handlers handlers);

    void setLongPressEnabled(bool enabled);
    // Turning the pan off while it runs cancels it.
    void setPanEnabled(bool enabled);
    bool panning() const { return phase_ == Phase::panning; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    enum class Phase { idle, pressed, longPressed, panning, passedOn };
    struct Sample {
        int64_t time;
        QPointF at;
    };

    void press(const QMouseEvent& event);
    void move(const QMouseEvent& event);
    void release(const QMouseEvent& event);
    void cancel();
    void record(const QMouseEvent& event);
    QPointF velocity() const;
    // Hands the touch to the ancestors: the press where it began, then this event.
    void passOn(const QMouseEvent& event);
    void sendToAncestors(const QMouseEvent& event, QPointF global) const;

    QWidget* widget_;
    Handlers handlers_;
    bool longPressEnabled_ = true;
    bool panEnabled_ = true;
    Phase phase_ = Phase::idle;
    QPointF pressedAt_; // global
    quint64 pressedTime_ = 0;
    std::deque<Sample> samples_;
    // Tells a long-press timer of an earlier press that it is stale.
    uint64_t press_ = 0;
};

} // namespace orvi
