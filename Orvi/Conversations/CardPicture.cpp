#include "Orvi/Conversations/CardPicture.h"

#include "Orvi/DesignSystem/CentredPicture.h"
#include "Orvi/DesignSystem/OrviColours.h"
#include "Orvi/Media/DecodedImage.h"

#include <QCache>
#include <QPainter>

namespace orvi {

namespace {

int64_t tests = 0;

} // namespace

CardPicture::CardPicture(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void CardPicture::setImage(std::optional<QImage> image) {
    image_ = std::move(image);
    update();
}

bool CardPicture::hasTransparency(const QImage& image) {
    static QCache<qint64, bool> memo(memoCount);
    if (const bool* known = memo.object(image.cacheKey())) {
        return *known;
    }
    ++tests;
    const bool transparent = !image.isNull() && hasTransparentPixels(image);
    memo.insert(image.cacheKey(), new bool(transparent));
    return transparent;
}

int64_t CardPicture::transparencyTests() {
    return tests;
}

void CardPicture::paint(QPainter& painter, const QRectF& frame, const QImage& image) {
    if (image.isNull() || frame.isEmpty()) {
        return;
    }
    const bool transparent = hasTransparency(image);
    const QRectF target = centredPicture(image.size(), frame,
                                         transparent ? Qt::KeepAspectRatio : Qt::KeepAspectRatioByExpanding);
    painter.save();
    painter.setClipRect(frame, Qt::IntersectClip);
    if (!transparent) {
        painter.fillRect(frame, colorFromARGB(OrviColour::raisedSurface));
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, image);
    painter.restore();
}

void CardPicture::paintEvent(QPaintEvent*) {
    if (image_) {
        QPainter painter(this);
        paint(painter, QRectF(rect()), *image_);
    }
}

} // namespace orvi
