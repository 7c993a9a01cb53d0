#pragma once

#include "OrviPlatform/UI/Label.h"

#include <QImage>
#include <QString>
#include <QWidget>

#include <array>
#include <optional>
#include <string_view>

namespace orvi {

class ResourceBundle;

// The mascot's poses; each is a WebP picture in the app package.
enum class OrviMascot { hey, writing, love, question, surprised, wink };

inline constexpr std::array allOrviMascots{OrviMascot::hey,      OrviMascot::writing,   OrviMascot::love,
                                           OrviMascot::question, OrviMascot::surprised, OrviMascot::wink};

std::string_view textValue(OrviMascot mascot);
std::optional<OrviMascot> orviMascotFromText(std::string_view text);
// "orvi_mascot_<text value>.webp"
QString fileName(OrviMascot mascot);
// The decoded picture, or none when the file is missing or undecodable. A picture that loaded is
// kept for the life of the process; a failure is not remembered. Main thread only.
std::optional<QImage> mascotImage(OrviMascot mascot, const ResourceBundle& bundle);

// Shows a mascot scaled to fit, keeping its aspect ratio; nothing when its picture cannot load. With
// no label the picture is decorative and hidden from assistive technologies.
class OrviMascotView : public Label {
    Q_OBJECT
  public:
    OrviMascotView(OrviMascot mascot, std::optional<QString> accessibilityLabel, QWidget* parent = nullptr);

    OrviMascot mascot() const { return mascot_; }
    bool hasPicture() const;
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    OrviMascot mascot_;
};

// The product wordmark, scaled to fit with its aspect ratio kept.
class OrviWordmark : public Label {
    Q_OBJECT
  public:
    explicit OrviWordmark(QWidget* parent = nullptr);
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QImage image_;
};

// Paints `image` over the whole widget, as large as fits with its aspect ratio kept, centred.
void paintFitted(QWidget* widget, const QImage& image);

} // namespace orvi
