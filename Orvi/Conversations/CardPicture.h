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
