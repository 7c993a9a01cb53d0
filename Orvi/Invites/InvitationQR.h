#pragma once

#include <QImage>
#include <QUrl>
#include <QWidget>

#include <optional>

namespace orvi {

class OrviSpinner;

// An invitation link as a QR code on a white card with an accent outline, 224 points square inside
// 8 points of margin: the code once there is a link, a link icon when making the link failed or the
// link is too long for a code, a spinner while the link is being made. The code is made once per
// link and enlarged without smoothing.
class InvitationQR : public QWidget {
    Q_OBJECT
  public:
    InvitationQR(std::optional<QUrl> url, bool failed, QWidget* parent = nullptr);

    void setLink(std::optional<QUrl> url, bool failed);
    // The code of `text`, one pixel per module; none when it cannot be made.
    static std::optional<QImage> qrImage(const QString& text);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    class Picture;

    std::optional<QUrl> url_;
    std::optional<QImage> image_;
    QImage face_;
    Picture* picture_;
    QWidget* linkIcon_;
    OrviSpinner* spinner_;
};

} // namespace orvi
