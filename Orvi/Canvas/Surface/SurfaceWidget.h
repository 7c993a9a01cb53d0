#pragma once

#include <QRect>
#include <QRectF>
#include <QSize>

class QWidget;

namespace orvi {

// The drawing surface's widget as its parts use it: the regions they ask to redraw, the sizes they
// draw at, and the widget itself to paint on, map points by, parent views to and queue work on.
// Main thread.
class SurfaceWidget {
  public:
    explicit SurfaceWidget(QWidget& widget) : widget_(widget) {}
    SurfaceWidget(const SurfaceWidget&) = delete;
    SurfaceWidget& operator=(const SurfaceWidget&) = delete;

    QWidget& widget() const { return widget_; }
    void invalidate(const QRectF& rect);
    void invalidateAll();
    QRect lastInvalidated() const { return lastInvalidated_; }

    QRectF bounds() const;
    // Device pixels a point.
    double displayScale() const;
    // The widget's size in device pixels, at least one each way.
    QSize pixelSize() const;

  private:
    QWidget& widget_;
    QRect lastInvalidated_;
};

} // namespace orvi
