#include "OrviWidgetExtension/OrviWidget/OrviEntry.h"

#include "OrviWidgetExtension/OrviWidget/OrviWidgetView.h"

#include <QPainter>

namespace orvi {

OrviEntry::OrviEntry(int64_t date, WidgetDisplay display, std::optional<std::string> link,
                     std::optional<Streak> streak)
    : date_(date), display_(std::move(display)), link_(std::move(link)), streak_(std::move(streak)) {
    if (const auto* shown = display_.as<WidgetDisplay::Picture>()) {
        picture_ = std::make_shared<const LazyWidgetPicture>(shown->file);
    }
}

OrviEntry OrviEntry::at(int64_t date) const {
    OrviEntry copy = *this;
    copy.date_ = date;
    return copy;
}

const std::optional<WidgetPicture>& OrviEntry::picture() const {
    static const std::optional<WidgetPicture> none;
    return picture_ ? picture_->get() : none;
}

QImage OrviEntry::render(QSize points, qreal pixelRatio) const {
    QImage image((QSizeF(points) * pixelRatio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(pixelRatio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::TextAntialiasing);
    OrviWidgetView(*this).paint(painter, QRectF(QPointF(), QSizeF(points)));
    return image;
}

QColor OrviEntry::containerBackground() const {
    // The picture reaches the widget's edges; every card stands on the widget's own dark ground,
    // also when the picture then fails to load.
    if (display_.as<WidgetDisplay::Picture>()) {
        return Qt::transparent;
    }
    return QColor::fromRgbF(0.06f, 0.07f, 0.06f, 1);
}

QStringList OrviEntry::accessibilityLabels() const {
    return OrviWidgetView(*this).accessibilityLabels();
}

} // namespace orvi
