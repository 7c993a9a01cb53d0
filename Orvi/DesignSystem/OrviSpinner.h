#pragma once

#include <QColor>
#include <QPointF>
#include <QWidget>

#include <memory>

class QPainter;

namespace orvi {

class PlayedAnimation;

// The turn every spinner of the app shares: once clockwise every 0.9 s while it runs, still under
// Reduce Motion. Each step repaints its owner. Main thread.
class SpinnerTurn {
  public:
    static constexpr double turnSeconds = 0.9;

    explicit SpinnerTurn(QWidget* owner);
    ~SpinnerTurn();
    SpinnerTurn(const SpinnerTurn&) = delete;
    SpinnerTurn& operator=(const SpinnerTurn&) = delete;

    // A spinner that is not shown should not turn; each start begins at the top.
    void setRunning(bool running);
    bool turning() const;
    double angle() const { return angle_; } // degrees, clockwise

  private:
    QWidget* owner_;
    std::unique_ptr<PlayedAnimation> turn_;
    double angle_ = 0;
};

// Three quarters of a circle of `radius` around `centre`, `stroke` wide with round ends, open at
// the top's left and turned `angle` degrees clockwise.
void paintSpinnerArc(QPainter& painter, QPointF centre, double radius, double stroke, const QColor& colour,
                     double angle);

// A view that turns with the spinners' turn while it is shown; what it shows at each angle is its
// subclass's to paint.
class TurningView : public QWidget {
    Q_OBJECT
  public:
    using QWidget::QWidget;

    bool turning() const { return turn_.turning(); }
    double angle() const { return turn_.angle(); } // degrees, clockwise

  protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    SpinnerTurn turn_{this};
};

// An indeterminate progress mark: an open arc of a circle `side` points across, turning while it
// is shown.
class OrviSpinner : public TurningView {
    Q_OBJECT
  public:
    OrviSpinner(int side, QColor colour, QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QColor colour_;
};

} // namespace orvi
