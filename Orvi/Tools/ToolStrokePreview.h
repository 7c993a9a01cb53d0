#pragma once

#include "OrviCore/Drawing/Stroke.h"

#include <QImage>
#include <QWidget>

namespace orvi {

// A sample stroke drawn to fit its frame, through the core's stroke renderer. It repaints only when
// the stroke or the canvas width it is measured against changes.
class ToolStrokePreview : public QWidget {
    Q_OBJECT
  public:
    static constexpr int previewHeight = 32;

    ToolStrokePreview(Stroke stroke, double canvasWidth, QWidget* parent = nullptr);

    void set(const Stroke& stroke, double canvasWidth);
    const Stroke& stroke() const { return stroke_; }
    // What is drawn now; null until there is a width to measure against.
    const QImage& image() const { return image_; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void render();

    Stroke stroke_;
    double canvasWidth_;
    QImage image_;
};

} // namespace orvi
