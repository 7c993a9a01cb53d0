#include "OrviPlatform/UI/Blur.h"

#include <QGraphicsBlurEffect>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QPainter>
#include <QWidget>

namespace orvi {

QImage blurred(const QImage& image, qreal radius) {
    QGraphicsScene scene;
    auto* item = new QGraphicsPixmapItem(QPixmap::fromImage(image));
    auto* effect = new QGraphicsBlurEffect;
    effect->setBlurRadius(radius);
    effect->setBlurHints(QGraphicsBlurEffect::QualityHint);
    item->setGraphicsEffect(effect);
    scene.addItem(item);
    QImage result(image.size(), QImage::Format_ARGB32_Premultiplied);
    result.fill(Qt::transparent);
    QPainter painter(&result);
    scene.render(&painter, QRectF(result.rect()), QRectF(0, 0, image.width(), image.height()));
    return result;
}

QImage blurredPicture(QWidget* widget, qreal radius) {
    const QImage picture = widget->grab().toImage();
    // A wide blur keeps no detail that a quarter of the pixels would not: blurring them and
    // scaling back up looks the same at a sixteenth of the work.
    constexpr int reduction = 4;
    if (radius < 2 * reduction || picture.width() < 4 * reduction || picture.height() < 4 * reduction) {
        return blurred(picture, radius);
    }
    const QImage reduced =
        picture.scaled(picture.size() / reduction, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return blurred(reduced, radius / reduction)
        .scaled(picture.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace orvi
