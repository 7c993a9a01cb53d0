#pragma once

#include <QGradientStops>
#include <QWidget>

#include <cstdint>
#include <functional>

namespace orvi {

// A horizontal slider of the colour picker: a 14-pt capsule track `inset` from each side, filled
// with a gradient, and a thumb of the current colour over the value's place. A touch or drag
// anywhere on it reports the value under it, 0 … 1, measured along the drawn track.
class ColourSlider : public QWidget {
    Q_OBJECT
  public:
    static constexpr int sliderHeight = 40;

    float value() const { return value_; }
    uint32_t result() const { return result_; }
    // The value's place on the track, where the thumb's centre stands.
    double thumbCentre() const;
    // An assistive technology's step of 0.05 within 0 … 1.
    void adjust(bool up);

    QSize sizeHint() const override { return {300, sliderHeight}; }

  protected:
    ColourSlider(const QString& labelKey, const QString& identifier, std::function<void(float)> report,
                 double inset, QWidget* parent);
    void display(float value, uint32_t result);
    virtual QGradientStops stops() const = 0;

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

  private:
    void touch(double x);

    std::function<void(float)> report_;
    double inset_;
    float value_ = 0;
    uint32_t result_ = 0xFF000000;
};

// Tone: from black through the pure hue to white ("picker.tone").
class ToneSlider : public ColourSlider {
    Q_OBJECT
  public:
    ToneSlider(std::function<void(float)> onTone, double inset, QWidget* parent = nullptr);
    void set(float hue, float tone, uint32_t result);

  protected:
    QGradientStops stops() const override;

  private:
    float hue_ = 0;
};

// Saturation: from grey to the most saturated colour the tone allows ("picker.saturation").
class SaturationSlider : public ColourSlider {
    Q_OBJECT
  public:
    SaturationSlider(std::function<void(float)> onChroma, double inset, QWidget* parent = nullptr);
    void set(float hue, float tone, float chroma, uint32_t result);

  protected:
    QGradientStops stops() const override;

  private:
    float hue_ = 0;
    float tone_ = 0;
};

} // namespace orvi
