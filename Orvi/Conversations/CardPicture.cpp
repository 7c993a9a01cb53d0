#include "Orvi/Conversations/CardPicture.h"

#include "Orvi/DesignSystem/CentredPicture.h"
#include "Orvi/DesignSystem/OrviColours.h"
#include "Orvi/Media/DecodedImage.h"

#include <QCache>
#include <QPainter>

namespace orvi {

namespace {

int64_t tests = 0;

// Where a laid-out picture keeps the transparency of the picture it was laid out from.
const QString transparencyText = QStringLiteral("orvi.card.transparent");

// Where the picture lies in the frame: a picture with transparent parts whole and centred, an opaque
// one over all of it.
QRectF target(const QRectF& frame, const QImage& image, bool transparent) {
    return centredPicture(image.deviceIndependentSize(), frame,
                          transparent ? Qt::KeepAspectRatio : Qt::KeepAspectRatioByExpanding);
}

void drawPicture(QPainter& painter, const QRectF& frame, const QImage& image, bool transparent) {
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target(frame, image, transparent), image);
}

} // namespace

CardPicture::CardPicture(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void CardPicture::setImage(std::optional<QImage> image) {
    image_ = std::move(image);
    update();
}

bool CardPicture::hasTransparency(const QImage& image) {
    if (const QString laid = image.text(transparencyText); !laid.isEmpty()) {
        return laid == QStringLiteral("1");
    }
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
    painter.save();
    painter.setClipRect(frame, Qt::IntersectClip);
    if (!transparent) {
        painter.fillRect(frame, colorFromARGB(OrviColour::raisedSurface));
    }
    drawPicture(painter, frame, image, transparent);
    painter.restore();
}

QImage CardPicture::laidOut(const QImage& image, QSizeF size, qreal scale) {
    QImage laid((size * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    laid.setDevicePixelRatio(scale);
    laid.fill(Qt::transparent);
    const bool transparent = hasTransparency(image);
    {
        // As a card's face paints, antialiased.
        QPainter painter(&laid);
        painter.setRenderHint(QPainter::Antialiasing);
        drawPicture(painter, QRectF(QPointF(), size), image, transparent);
    }
    laid.setText(transparencyText, transparent ? QStringLiteral("1") : QStringLiteral("0"));
    return laid;
}

bool CardPicture::isLaidOut(const QImage& image) {
    return !image.text(transparencyText).isEmpty();
}

bool CardPicture::isLaidOutFor(const QImage& image, QSizeF size, qreal scale) {
    return isLaidOut(image) && image.devicePixelRatio() == scale && image.size() == (size * scale).toSize();
}

void CardPicture::paintEvent(QPaintEvent*) {
    if (image_) {
        QPainter painter(this);
        paint(painter, QRectF(rect()), *image_);
    }
}

} // namespace orvi
