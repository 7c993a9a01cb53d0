#pragma once

#include <QColor>
#include <QPointF>
#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

class QPainter;

namespace orvi {

// The turning arc of the history's spinners: three quarters of a circle, turning once every 0.9 s
// while it runs, still when motion is reduced. Each turn repaints its owner. Main thread.
class HistorySpinner {
  public:
    explicit HistorySpinner(QWidget* owner) : owner_(owner) {}
    ~HistorySpinner();
    HistorySpinner(const HistorySpinner&) = delete;
    HistorySpinner& operator=(const HistorySpinner&) = delete;

    // A spinner that is not shown should not turn.
    void setRunning(bool running);
    bool turning() const { return turn_ != nullptr; }
    void paint(QPainter& painter, QPointF centre, double radius, const QColor& tint) const;

  private:
    QWidget* owner_;
    QPointer<QVariantAnimation> turn_;
    double angle_ = 0;
};

// A spinner on its own, 36 points square, turning while it is shown.
class HistorySpinnerView : public QWidget {
  public:
    HistorySpinnerView(QColor tint, QWidget* parent);
    bool turning() const { return spinner_.turning(); }

  protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    QColor tint_;
    HistorySpinner spinner_{this};
};

} // namespace orvi
