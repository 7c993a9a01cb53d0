#pragma once

#include <QImage>
#include <QWidget>

#include <cstdint>
#include <optional>

class QPainter;

namespace orvi {

// A picture inside a card: an opaque one fills the card (what overflows is cut off by the card) on
// the dark backdrop; one with transparent parts shows whole, centred, over the card's own colour.
class CardPicture : public QWidget {
    Q_OBJECT
  public:
    // Pictures remembered by the transparency test.
    static constexpr int memoCount = 512;

    explicit CardPicture(QWidget* parent = nullptr);

    void setImage(std::optional<QImage> image);
    const std::optional<QImage>& image() const { return image_; }

    static void paint(QPainter& painter, const QRectF& frame, const QImage& image);
    // The picture as `paint` lays it in a frame of `size` points at `scale` pixels a point, over clear
    // pixels and without the backdrop: painted into that frame in its stead, it gives the same pixels
    // from an image of the frame's size rather than the whole decode. It keeps the picture's
    // transparency, which the test would not find in it alone.
    static QImage laidOut(const QImage& image, QSizeF size, qreal scale);
    // Whether the image is a picture `laidOut` made.
    static bool isLaidOut(const QImage& image);
    // Whether the image was laid out for a frame of that size and scale.
    static bool isLaidOutFor(const QImage& image, QSizeF size, qreal scale);
    // Whether the picture has a transparent pixel, remembered per picture (by its cache key, never its
    // address) for the last `memoCount` pictures tested.
    static bool hasTransparency(const QImage& image);
    // How many pictures the transparency test has examined, for tests.
    static int64_t transparencyTests();

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    std::optional<QImage> image_;
};

} // namespace orvi
