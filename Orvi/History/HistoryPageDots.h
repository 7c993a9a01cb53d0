#pragma once

#include <QColor>
#include <QRectF>
#include <QWidget>

#include <vector>

namespace orvi {

// The row of page dots under the carousel: at most five around the focused card, the focused one
// larger and lighter, and a small dot at each end with more cards beyond it. A click on a dot asks
// for its card. Hidden from accessibility; the cards say where they are. Main thread.
class HistoryPageDots : public QWidget {
    Q_OBJECT
  public:
    explicit HistoryPageDots(QWidget* parent = nullptr);

    // The window of dots for `focused` of `count`: [from, to).
    static std::pair<int, int> window(int focused, int count);
    void present(int focused, int count);
    int from() const { return from_; }
    int to() const { return to_; }

    QSize sizeHint() const override;

  Q_SIGNALS:
    // The card whose dot was clicked, by its place among all cards.
    void chosen(int index);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    struct Dot {
        int index;
        QRectF frame;
        QColor colour;
    };
    std::vector<Dot> dots() const;

    int focused_ = 0;
    int count_ = 0;
    int from_ = 0;
    int to_ = 0;
};

} // namespace orvi
