#pragma once

#include "Orvi/Groups/PictureStroke.h"
#include "OrviCore/Render/PixelSurface.h"

#include <QByteArray>
#include <QImage>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace orvi {

class OneFinger;

// The square the group picture is drawn on: white inside rounded corners, every finished stroke
// drawn once into a kept opaque surface at device pixels (again only after an undo, a clear or a resize),
// and the stroke under the finger drawn alone above it.
class PicturePad : public QWidget {
    Q_OBJECT
  public:
    explicit PicturePad(QWidget* parent = nullptr);

    void setStrokes(const std::vector<PictureStroke>& strokes);
    void setCurrent(const std::optional<PictureStroke>& current);
    // The pad's content as shown, at device pixels, without its rounded corners.
    QImage contents();

  Q_SIGNALS:
    void touched(QPointF at);
    void lifted();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    bool prepare();
    void redrawFinished();

    std::vector<PictureStroke> strokes_;
    std::optional<PictureStroke> current_;
    std::size_t drawnStrokes_ = 0;
    std::optional<PixelSurface> finished_;
    std::optional<PixelSurface> live_;
    QImage finishedImage_;
    QImage liveImage_;
    OneFinger* finger_;
};

// The page on which a group picture is drawn with one finger in ten inks and three widths, with
// undo and clear; its use button hands over the drawing as a 768-pixel PNG. Neither button closes
// the page: its user does.
class DrawPictureView : public QWidget {
    Q_OBJECT
  public:
    static constexpr double widths[3] = {0.012, 0.03, 0.07};

    DrawPictureView(std::function<void(QByteArray)> use, std::function<void()> cancel,
                    std::vector<uint32_t> inks, QWidget* parent = nullptr);

    const std::vector<PictureStroke>& strokes() const { return strokes_; }
    const std::optional<PictureStroke>& current() const { return current_; }
    uint32_t ink() const { return ink_; }
    double width() const { return width_; }
    PicturePad* pad() const { return pad_; }

    // The finger at a point of the pad, in its coordinates.
    void extendCurrentStroke(QPointF at);
    void endCurrentStroke();
    void undoLastStroke();
    void clearStrokes();
    void chooseInk(uint32_t ink);
    void chooseWidth(double width);
    void usePicture();

  private:
    void refresh();

    std::function<void(QByteArray)> use_;
    std::function<void()> cancel_;
    std::vector<uint32_t> inks_;
    std::vector<PictureStroke> strokes_;
    std::optional<PictureStroke> current_;
    uint32_t ink_;
    double width_ = widths[1];
    PicturePad* pad_;
    QWidget* useButton_;
    QWidget* undo_;
    QWidget* clear_;
    std::vector<QWidget*> inkButtons_;
    std::vector<QWidget*> widthButtons_;
};

} // namespace orvi
