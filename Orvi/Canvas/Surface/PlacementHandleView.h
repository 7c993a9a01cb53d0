#pragma once

#include <QPointF>
#include <QWidget>

class QPainter;

#include <functional>
#include <optional>

namespace orvi {

// A round handle at a corner of the object in hand: turn and resize it, remove it, stretch a shape,
// or move one end of a line. It takes its own presses, also while another finger rests on the
// canvas, and reports drags in the surface's points.
class PlacementHandleView : public QWidget {
    Q_OBJECT
  public:
    enum class Kind { turn, remove, stretch, endpoint };

    static constexpr int side = 36;

    explicit PlacementHandleView(Kind kind, QWidget* parent = nullptr);

    Kind kind() const { return kind_; }

    std::function<void(float scale, float turn)> onTransform;
    std::function<void(float widthFactor, float heightFactor)> onStretch;
    std::function<void()> onRemove;
    std::function<void(QPointF)> onMove;
    std::function<void()> onEnd;

    QPointF endpoint;      // the line end this handle stands for
    QPointF stickerCentre; // of the held object, for the turn handle
    double rotationDegrees = 0;
    double halfWidth = 0; // of the held object on screen, for the stretch handle
    double halfHeight = 0;
    bool isLine = false;

    // The handle's look, in its own coordinates, without its shadow.
    void drawLook(QPainter& painter) const;

    // The press action of assistive technologies: only the remove handle acts on it.
    bool activate();

  protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    void began(QPointF at);
    void moved(QPointF to);
    void ended(QPointF at, bool cancelled);

    const Kind kind_;
    std::optional<QPointF> last_;
};

} // namespace orvi
