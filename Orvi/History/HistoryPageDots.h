#pragma once

#include <QWidget>

namespace orvi {

// The row of page dots under the carousel: at most five around the focused card, the focused one
// larger and lighter, and a small dot at each end with more cards beyond it. Hidden from
// accessibility; the cards say where they are. Main thread.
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

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    int focused_ = 0;
    int count_ = 0;
    int from_ = 0;
    int to_ = 0;
};

} // namespace orvi
