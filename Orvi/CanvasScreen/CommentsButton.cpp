#include "Orvi/CanvasScreen/CommentsButton.h"

#include "Orvi/DesignSystem/OrviColours.h"
#include "Orvi/DesignSystem/OrviIcon.h"
#include "Orvi/DesignSystem/OrviTextStyle.h"
#include "OrviPlatform/Resources/CountedText.h"
#include "OrviPlatform/Resources/Localization.h"
#include "OrviPlatform/UI/Accessibility.h"
#include "OrviPlatform/UI/Animation.h"
#include "OrviPlatform/UI/UIEnvironment.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace orvi {

namespace {

const Animation& fadingRing() {
    static const Animation easeOut = Animation::easeOut(0.7);
    return easeOut;
}

} // namespace

CommentsButton::CommentsButton(std::function<void()> action, QWidget* parent) : QAbstractButton(parent) {
    accessibility::setIdentifier(this, "canvas.comments");
    setFixedSize(side + overhang, side + overhang);
    setCursor(Qt::PointingHandCursor);
    connect(this, &QAbstractButton::clicked, this, std::move(action));
    fading_ = new QVariantAnimation(this);
    fading_->setStartValue(0.0);
    fading_->setEndValue(1.0);
    fading_->setDuration(fadingRing().durationMs());
    connect(fading_, &QVariantAnimation::valueChanged, this, [this] {
        pulse_ = 1 - fadingRing().value(fading_->currentTime() / 1000.0);
        update();
    });
    showCounts(0, 0, false);
    shown_ = false;
}

QString CommentsButton::badgeText(int64_t unseen) {
    if (unseen < 1) {
        return {};
    }
    return unseen < 100 ? QString::number(unseen) : QStringLiteral("99+");
}

void CommentsButton::showCounts(int64_t total, int64_t unseen, bool readOnly) {
    // The ring lights only when new comments arrive while the button shows.
    if (shown_ && unseen > unseen_) {
        pulse_ = 1;
        fading_->stop();
        fading_->start();
    }
    shown_ = true;
    total_ = total;
    unseen_ = unseen;
    readOnly_ = readOnly;
    if (unseen >= 1) {
        accessibility::setLabel(this, localizedCount("comments_unseen_count", unseen));
    } else if (total >= 1) {
        accessibility::setLabel(this, localizedCount("comments_count", total));
    } else {
        accessibility::setLabel(this, localized("comments_button"));
    }
    update();
}

QRectF CommentsButton::disc() const {
    return {0, double(overhang), double(side), double(side)};
}

bool CommentsButton::hitButton(const QPoint& position) const {
    const QPointF offset = QPointF(position) - disc().center();
    return std::hypot(offset.x(), offset.y()) <= side / 2.0;
}

void CommentsButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF circle = disc();
    painter.setPen(Qt::NoPen);
    painter.setBrush(colorFromARGB(isDown() ? OrviColour::iconDisc : OrviColour::surface));
    painter.drawEllipse(circle);
    QColor rimColour = colorFromARGB(OrviColour::outline);
    rimColour.setAlphaF(readOnly_ ? 0.5f : 1.0f);
    painter.setPen(QPen(rimColour, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(circle.adjusted(0.5, 0.5, -0.5, -0.5));
    if (pulse_ > 0) {
        QColor ring = colorFromARGB(OrviColour::accent);
        ring.setAlphaF(float(pulse_));
        painter.setPen(QPen(ring, 2));
        painter.drawEllipse(circle.adjusted(1, 1, -1, -1));
    }
    const QColor tint =
        readOnly_ ? colorFromTheme(OrviColour::dimmedAdaptive) : colorFromARGB(OrviColour::text);
    const QPixmap icon = iconImage(OrviIcon::messageCircle, tint, QSize(24, 24));
    painter.drawPixmap(QPointF(circle.center().x() - 12, circle.center().y() - 12), icon);

    const QPointF corner = circle.topRight();
    if (const QString count = badgeText(unseen_); !count.isEmpty()) {
        QFont font = fontOf(OrviTextStyle::labelSmall);
        font.setWeight(QFont::DemiBold);
        const QFontMetricsF metrics(font);
        const double height = std::max(18.0, metrics.height());
        const double width = std::max(18.0, metrics.horizontalAdvance(count) + 10);
        // Its top trailing corner 4 pt beyond the disc's.
        const QRectF badge(corner.x() + 4 - width, corner.y() - 4, width, height);
        QPainterPath capsule;
        capsule.addRoundedRect(badge, height / 2, height / 2);
        painter.fillPath(capsule, colorFromARGB(OrviColour::accent));
        painter.setFont(font);
        painter.setPen(colorFromARGB(OrviColour::onAccent));
        painter.drawText(badge, Qt::AlignCenter, count);
    } else if (total_ >= 1) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(colorFromTheme(OrviColour::dimmedAdaptive));
        painter.drawEllipse(QPointF(corner.x() + 2 - 4, corner.y() - 2 + 4), 4, 4);
    }
}

} // namespace orvi
