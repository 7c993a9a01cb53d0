#include "Orvi/Tools/IdeaButton.h"

#include "Orvi/DesignSystem/OrviColours.h"
#include "Orvi/DesignSystem/OrviIcon.h"
#include "Orvi/DesignSystem/OrviTextStyle.h"
#include "OrviCore/Ideas/IdeaRoll.h"
#include "OrviPlatform/Resources/Localization.h"
#include "OrviPlatform/UI/Accessibility.h"
#include "OrviPlatform/UI/Animation.h"
#include "OrviPlatform/UI/UIEnvironment.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include <array>

namespace orvi {

namespace {

constexpr double sideInset = 14;
constexpr double topInset = 8;
constexpr double dieTextSpacing = 8;
constexpr int dieSide = 22;
constexpr int dieTurnMillis = 500;
constexpr double slideSeconds = 0.11;
constexpr double capsuleOpacity = 0.94;

OrviIcon dieFace(int64_t face) {
    static constexpr std::array<OrviIcon, 5> faces{OrviIcon::dice1, OrviIcon::dice2, OrviIcon::dice3,
                                                   OrviIcon::dice4, OrviIcon::dice5};
    return face >= 1 && face <= 5 ? faces[size_t(face - 1)] : OrviIcon::dice6;
}

QFont slotFont() {
    return fontOf(OrviTextStyle::labelLarge);
}

} // namespace

IdeaButton::IdeaButton(QStringList reel, std::function<void()> roll, QWidget* parent)
    : QAbstractButton(parent), reel_(std::move(reel)) {
    if (!reel_.isEmpty()) {
        shown_ = reel_.back();
    }
    setCursor(Qt::PointingHandCursor);
    accessibility::setIdentifier(this, "canvas.idea");
    setAccessibleDescription(localized("canvas_roll_idea"));
    accessibility::setLabel(this, slotText());
    connect(this, &QAbstractButton::clicked, this, [this, roll = std::move(roll)] {
        if (roll) {
            roll();
        }
        if (UIEnvironment::shared().reduceMotion()) {
            return;
        }
        ++turns_;
        delete turning_;
        turning_ = new QVariantAnimation(this);
        turning_->setStartValue(0.0);
        turning_->setEndValue(360.0);
        turning_->setDuration(dieTurnMillis);
        turning_->setEasingCurve(QEasingCurve::OutCubic);
        connect(turning_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
            spin_ = value.toDouble();
            update();
        });
        turning_->start();
    });
}

void IdeaButton::setReel(QStringList reel) {
    if (reel == reel_) {
        return;
    }
    reel_ = std::move(reel);
    run();
}

int IdeaButton::pauseAfter(int position) {
    static constexpr std::array<int, 4> pauses{70, 85, 105, 135};
    return pauses[size_t(std::clamp(position, 0, 3))];
}

void IdeaButton::run() {
    const int64_t run = ++run_; // the running reel, if any, stops at its next step
    if (reel_.isEmpty() || shown_ == reel_.back()) {
        return;
    }
    if (UIEnvironment::shared().reduceMotion()) {
        shown_ = reel_.back();
        face_ = rollDie(face_);
        accessibility::setLabel(this, slotText());
        updateGeometry();
        update();
        return;
    }
    step(run, 0);
}

void IdeaButton::step(int64_t run, int position) {
    if (run != run_ || position >= reel_.size()) {
        return;
    }
    leaving_ = shown_;
    shown_ = reel_[position];
    slide();
    face_ = rollDie(face_);
    accessibility::setLabel(this, slotText());
    updateGeometry();
    update();
    if (position + 1 < reel_.size()) {
        AnimationClock::current().after(pauseAfter(position), this,
                                        [this, run, position] { step(run, position + 1); });
    }
}

// The old idea leaves upwards out of the slot as the new one comes up into it from below.
void IdeaButton::slide() {
    static const Animation easeOut = Animation::easeOut(slideSeconds);
    if (!sliding_) {
        sliding_ = new QVariantAnimation(this);
        sliding_->setStartValue(0.0);
        sliding_->setEndValue(1.0);
        sliding_->setDuration(easeOut.durationMs());
        connect(sliding_, &QVariantAnimation::valueChanged, this, [this] {
            slid_ = easeOut.value(sliding_->currentTime() / 1000.0);
            update();
        });
        connect(sliding_, &QVariantAnimation::finished, this, [this] {
            slid_ = 1;
            leaving_.reset();
            update();
        });
    }
    sliding_->stop();
    slid_ = 0;
    sliding_->start();
}

QString IdeaButton::slotText(const std::optional<QString>& shown) {
    return shown ? *shown : localized("canvas_need_inspiration");
}

QSize IdeaButton::sizeHint() const {
    const QFontMetricsF metrics(slotFont());
    const double text = std::min(metrics.horizontalAdvance(slotText()), 280.0);
    return {int(std::ceil(2 * sideInset + dieSide + dieTextSpacing + text)),
            int(std::max<double>(minimumHeight, 2 * topInset + std::max<double>(dieSide, metrics.height())))};
}

void IdeaButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const double radius = bounds.height() / 2;
    QColor fill = colorFromARGB(OrviColour::surface);
    fill.setAlphaF(float(capsuleOpacity));
    painter.setPen(QPen(colorFromARGB(OrviColour::outline), 1));
    painter.setBrush(fill);
    painter.drawRoundedRect(bounds, radius, radius);

    const QPointF die(sideInset + dieSide / 2.0, height() / 2.0);
    const QPixmap image = iconImage(dieFace(face_), colorFromARGB(OrviColour::accent),
                                    QSize(dieSide, dieSide) * devicePixelRatioF());
    if (!image.isNull()) {
        painter.save();
        painter.translate(die);
        painter.rotate(spin_);
        painter.drawPixmap(QRectF(-dieSide / 2.0, -dieSide / 2.0, dieSide, dieSide), image,
                           QRectF(image.rect()));
        painter.restore();
    }
    const QRectF slot(sideInset + dieSide + dieTextSpacing, topInset,
                      width() - 2 * sideInset - dieSide - dieTextSpacing, height() - 2 * topInset);
    painter.setClipRect(slot);
    painter.setFont(slotFont());
    painter.setPen(colorFromARGB(OrviColour::text));
    // Ideas come from outside: shown as plain text, never as markup.
    if (leaving_ && slid_ < 1) {
        painter.setOpacity(1 - slid_);
        painter.drawText(slot.translated(0, -slid_ * slot.height()), Qt::AlignCenter | Qt::TextWordWrap,
                         slotText(leaving_));
    }
    painter.setOpacity(slid_);
    painter.drawText(slot.translated(0, (1 - slid_) * slot.height()), Qt::AlignCenter | Qt::TextWordWrap,
                     slotText());
}

} // namespace orvi
