#pragma once

#include <QWidget>

#include <functional>
#include <optional>

namespace orvi {

// The grip a row of the colour sheet's lists is dragged by: six dots in two columns. A drag starts
// once the touch has moved 2 pt and reports its vertical distance at every move, then its end.
class DragHandle : public QWidget {
    Q_OBJECT
  public:
    DragHandle(QSize size, std::function<void(double)> onDrag, std::function<void()> onEnd,
               QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    std::function<void(double)> onDrag_;
    std::function<void()> onEnd_;
    std::optional<QPointF> start_;
    bool dragging_ = false;
};

} // namespace orvi
