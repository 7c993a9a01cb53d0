#include "Orvi/DesignSystem/OrviMascot.h"
#include "Orvi/DesignSystem/CentredPicture.h"

#include "OrviCore/Drawing/CaseNames.h"

#include "OrviPlatform/Resources/Localization.h"
#include "OrviPlatform/Resources/ResourceBundle.h"
#include "OrviPlatform/UI/Accessibility.h"

#include <QHash>
#include <QImageReader>
#include <QPainter>

namespace orvi {

namespace {

// Decoded pictures by bundle and pose; never emptied.
QHash<QString, QImage>& imageCache() {
    static QHash<QString, QImage> cache;
    return cache;
}

} // namespace

std::string_view textValue(OrviMascot mascot) {
    static constexpr std::array<std::string_view, 6> values = {"hey",      "writing",   "love",
                                                               "question", "surprised", "wink"};
    return values[static_cast<std::size_t>(mascot)];
}

std::optional<OrviMascot> orviMascotFromText(std::string_view text) {
    return caseNamed(allOrviMascots, text, [](OrviMascot mascot) { return textValue(mascot); });
}

QString fileName(OrviMascot mascot) {
    return "orvi_mascot_" + QString::fromLatin1(textValue(mascot).data(), textValue(mascot).size()) + ".webp";
}

std::optional<QImage> mascotImage(OrviMascot mascot, const ResourceBundle& bundle) {
    QString key = bundle.folders().join('\n') + '\n' + fileName(mascot);
    if (auto cached = imageCache().find(key); cached != imageCache().end()) {
        return *cached;
    }
    auto path = bundle.path(fileName(mascot));
    if (!path) {
        return std::nullopt;
    }
    QImage image = QImageReader(*path).read();
    if (image.isNull()) {
        return std::nullopt;
    }
    imageCache().insert(key, image);
    return image;
}

void paintFitted(QWidget* widget, const QImage& image) {
    if (image.isNull() || widget->width() <= 0 || widget->height() <= 0) {
        return;
    }
    const QRectF target = centredPicture(image.size(), QRectF(widget->rect()), Qt::KeepAspectRatio);
    QPainter painter(widget);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, image);
}

OrviMascotView::OrviMascotView(OrviMascot mascot, std::optional<QString> accessibilityLabel, QWidget* parent)
    : Label({}, parent), mascot_(mascot) {
    if (accessibilityLabel) {
        accessibility::setLabel(this, *accessibilityLabel);
    } else {
        accessibility::setHidden(this);
    }
}

bool OrviMascotView::hasPicture() const {
    return mascotImage(mascot_, ResourceBundle::main()).has_value();
}

// As large as the picture itself, so that the frame a screen gives (its maximum size, its insets)
// decides the size; the height follows the width by the picture's shape.
QSize OrviMascotView::sizeHint() const {
    if (auto image = mascotImage(mascot_, ResourceBundle::main())) {
        return image->size();
    }
    return {120, 120};
}

bool OrviMascotView::hasHeightForWidth() const {
    return true;
}

int OrviMascotView::heightForWidth(int width) const {
    const QSize natural = sizeHint();
    return natural.width() > 0 ? width * natural.height() / natural.width() : width;
}

void OrviMascotView::paintEvent(QPaintEvent*) {
    if (auto image = mascotImage(mascot_, ResourceBundle::main())) {
        paintFitted(this, *image);
    }
}

OrviWordmark::OrviWordmark(QWidget* parent) : Label({}, parent) {
    if (auto path = ResourceBundle::main().path("orvi-wordmark.png")) {
        image_ = QImage(*path);
    }
    accessibility::setLabel(this, localized("common_orvi_wordmark"));
}

QSize OrviWordmark::sizeHint() const {
    return image_.isNull() ? QSize(120, 44) : image_.size().scaled(1000, 44, Qt::KeepAspectRatio);
}

void OrviWordmark::paintEvent(QPaintEvent*) {
    paintFitted(this, image_);
}

} // namespace orvi
