#pragma once

#include "OrviPlatform/UI/AnimatedValue.h"

#include <QImage>
#include <QUrl>
#include <QWidget>

#include <optional>

class QPainter;

namespace orvi {

class OrviSpinner;

// An invitation link as a QR code on a white card with an accent outline, 224 points square inside
// 8 points of margin: the code once there is a link, a link icon when making the link failed or the
// link is too long for a code, a spinner while the link is being made. A new link's code fades in
// over 0.25 s as the spinner fades out (and back when the link goes). The code is made once per link
// and enlarged without smoothing; the card is drawn once per link and pixel ratio.
class InvitationQR : public QWidget {
    Q_OBJECT
  public:
    static constexpr double changeSeconds = 0.25;

    InvitationQR(std::optional<QUrl> url, bool failed, QWidget* parent = nullptr,
                 FrameClock& clock = FrameClock::system());

    void setLink(std::optional<QUrl> url, bool failed);
    // The code of `text`, one pixel per module; none when it cannot be made.
    static std::optional<QImage> qrImage(const QString& text);

    // How much of the code shows: 0 without one, 1 at rest with one.
    double codeOpacity() const { return codeShown_.value(); }
    // What a repaint draws, at the pixel ratio of the painter's device.
    void paint(QPainter& painter);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    class Picture;
    void showContents();

    std::optional<QUrl> url_;
    bool failed_ = false;
    std::optional<QImage> image_;
    // The code drawn on the card: the link's, or the last one while it fades out.
    std::optional<QImage> drawn_;
    QImage card_;
    QImage face_;
    AnimatedValue codeShown_;
    Picture* picture_;
    QWidget* linkIcon_;
    OrviSpinner* spinner_;
};

} // namespace orvi
