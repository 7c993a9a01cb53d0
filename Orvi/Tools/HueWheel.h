#pragma once

#include <QImage>
#include <QWidget>

#include <cstdint>
#include <functional>

class QVariantAnimation;

namespace orvi {

class CircleButton;

// The picker's hue disc: black at the centre brightening to the full hue towards its rim, with
// hue 60 straight up and hues growing anticlockwise. A marker stands over the hue shown; a touch or
// drag anywhere on the disc reports the hue of its direction. The centre button, filled with the
// current colour, adds it to a palette and shows a check once it is there ("picker.add").
class HueWheel : public QWidget {
    Q_OBJECT
  public:
    HueWheel(std::function<void(float)> onHue, std::function<void()> onAdd, QWidget* parent = nullptr);

    void setHue(float hue);
    void setResult(uint32_t argb);
    void setAdded(bool added);
    float hue() const { return hue_; }
    uint32_t result() const { return result_; }
    bool added() const { return added_; }
    // The scale of the centre button's face: 1 at rest, 0.9 springing back after an add.
    double pop() const { return pop_; }

    // An assistive technology's step of 10 degrees, wrapping within [0, 360).
    void adjust(bool up);
    // "60°": the hue rounded to whole degrees.
    static QString valueText(float hue);

    // The disc of `pixelSize` × `pixelSize` pixels, made once per size for the whole process.
    static const QImage& hueRingImage(int pixelSize);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return width; }
    QSize sizeHint() const override { return {280, 280}; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

  private:
    void touch(QPointF position);
    void add();
    QRectF disc() const;

    std::function<void(float)> onHue_;
    std::function<void()> onAdd_;
    float hue_ = 0;
    uint32_t result_ = 0xFF000000;
    bool added_ = false;
    double pop_ = 1;
    CircleButton* centre_;
    QVariantAnimation* popping_ = nullptr;
};

} // namespace orvi
