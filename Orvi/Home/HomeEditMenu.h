#pragma once

#include "Orvi/DesignSystem/OrviIcon.h"

#include <QAbstractButton>
#include <QPointF>
#include <QWidget>

#include <functional>
#include <optional>

namespace orvi {

struct HomeTile;

// The small menu on a tile in edit mode: pin or unpin it, and take it off home.
class HomeEditMenu : public QWidget {
    Q_OBJECT
  public:
    HomeEditMenu(const HomeTile& tile, bool pinned, std::function<void()> pin, std::function<void()> remove,
                 QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent* event) override;
};

// One of the four round corner handles that resize a tile in edit mode (0 top-left, 1 top-right,
// 2 bottom-left, 3 bottom-right). A drag reports its translation in the window, so the handle may
// move with the tile it resizes; `ended` follows the last change. The bottom-right handle alone is
// offered to assistive technologies, as an adjustable element.
class HomeResizeHandle : public QWidget {
    Q_OBJECT
  public:
    static constexpr int side = 64;

    struct Actions {
        std::function<void(QPointF translation)> changed;
        std::function<void()> ended;
        std::function<void(bool up)> step;
    };

    HomeResizeHandle(int corner, Actions actions, QWidget* parent = nullptr);
    int corner() const { return corner_; }
    // Centres the handle on its corner of `frame`.
    void place(const QRectF& frame);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    int corner_;
    Actions actions_;
    std::optional<QPointF> pressAt_; // in the window
};

} // namespace orvi
