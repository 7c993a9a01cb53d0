#pragma once

#include <QGraphicsEffect>

namespace orvi {

// Draws a widget, its children included, scaled about its centre and faded: what appearing and
// disappearing views animate. At scale 1 and opacity 1 it draws the widget as it is.
class ScaleFadeEffect : public QGraphicsEffect {
    Q_OBJECT
  public:
    using QGraphicsEffect::QGraphicsEffect;

    double scale() const { return scale_; }
    double opacity() const { return opacity_; }
    void set(double scale, double opacity);

  protected:
    void draw(QPainter* painter) override;

  private:
    double scale_ = 1;
    double opacity_ = 1;
};

} // namespace orvi
