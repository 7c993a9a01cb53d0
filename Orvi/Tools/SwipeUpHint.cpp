#include "Orvi/Tools/SwipeUpHint.h"

#include "Orvi/DesignSystem/OrviColours.h"
#include "Orvi/DesignSystem/OrviIcon.h"
#include "Orvi/DesignSystem/OrviTextStyle.h"
#include "OrviPlatform/Resources/Localization.h"
#include "OrviPlatform/UI/Accessibility.h"
#include "OrviPlatform/UI/UIEnvironment.h"

#include <QEasingCurve>
#include <QFontMetricsF>
#include <QPainter>
#include <QVariantAnimation>

namespace orvi {

namespace {
constexpr int textPadding = 4;
// The chevron reaches this far above and below its band.
constexpr int overhang = (SwipeUpHint::chevronSide - SwipeUpHint::chevronBand) / 2;
constexpr double restingOpacity = 1.0;
constexpr double raisedOpacity = 0.35;
constexpr double stillOpacity = 0.9;
} // namespace

SwipeUpHint::SwipeUpHint(bool reduceMotion, QWidget* parent) : QWidget(parent), reduceMotion_(reduceMotion) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    accessibility::setHidden(this);
    setFixedSize(sizeHint());
}

QSize SwipeUpHint::sizeHint() const {
    return {hintWidth, int(std::ceil(overhang + chevronBand + textHeight() + textPadding))};
}

double SwipeUpHint::textHeight() const {
    const auto style = applied(OrviTextStyle::labelLarge, UIEnvironment::shared().contentSizeCategory());
    return std::max(style.lineHeight + style.lineSpacing, QFontMetricsF(style.font).height());
}

double SwipeUpHint::chevronOffset() const {
    if (reduceMotion_ || !bob_) {
        return 0;
    }
    return -rise * bob_->currentValue().toDouble();
}

double SwipeUpHint::chevronOpacity() const {
    if (reduceMotion_) {
        return stillOpacity;
    }
    const double raised = bob_ ? bob_->currentValue().toDouble() : 0;
    return restingOpacity + (raisedOpacity - restingOpacity) * raised;
}

void SwipeUpHint::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (reduceMotion_ || bob_) {
        return;
    }
    rising_ = true;
    // Up over 0.6 s and back over 0.6 s, eased each way, for as long as the hint lives.
    bob_ = new QVariantAnimation(this);
    bob_->setStartValue(0.0);
    bob_->setEndValue(1.0);
    bob_->setDuration(2 * halfPeriodMs);
    bob_->setLoopCount(-1);
    QEasingCurve upAndBack;
    upAndBack.setCustomType([](qreal progress) {
        const QEasingCurve eased(QEasingCurve::InOutQuad);
        return eased.valueForProgress(progress < 0.5 ? 2 * progress : 2 - 2 * progress);
    });
    bob_->setEasingCurve(upAndBack);
    connect(bob_, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    bob_->start();
}

void SwipeUpHint::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor colour = colorFromARGB(OrviColour::accent);
    const QPixmap chevron =
        iconImage(OrviIcon::chevronUp, colour, QSize(chevronSide, chevronSide) * devicePixelRatioF());
    if (!chevron.isNull()) {
        painter.setOpacity(chevronOpacity());
        const QRectF frame((hintWidth - chevronSide) / 2.0, chevronOffset(), chevronSide, chevronSide);
        painter.drawPixmap(frame, chevron, QRectF(chevron.rect()));
        painter.setOpacity(1);
    }
    const auto style = applied(OrviTextStyle::labelLarge, UIEnvironment::shared().contentSizeCategory());
    painter.setFont(style.font);
    painter.setPen(colour);
    const QRectF text(0, overhang + chevronBand, hintWidth, textHeight());
    painter.drawText(text, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine,
                     localized("canvas_swipe_to_send"));
}

} // namespace orvi
