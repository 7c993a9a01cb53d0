#include "Orvi/DesignSystem/InvitationQR.h"

#include "Orvi/DesignSystem/OrviColours.h"
#include "Orvi/DesignSystem/OrviIcon.h"
#include "Orvi/DesignSystem/OrviSpinner.h"
#include "OrviPlatform/Barcode/QRCodeImage.h"
#include "OrviPlatform/Resources/Localization.h"
#include "OrviPlatform/UI/Accessibility.h"
#include "OrviPlatform/UI/Animation.h"
#include "OrviPlatform/UI/Label.h"

#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QPainterPath>

namespace orvi {

namespace {

constexpr int side = 224;
constexpr int margin = 8;
const QColor systemGrey(142, 142, 147);

// Shows `widget` at `opacity`, hidden at 0 and drawn as it is at 1.
void fade(QWidget* widget, double opacity) {
    widget->setVisible(opacity > 0);
    if (opacity >= 1) {
        widget->setGraphicsEffect(nullptr);
        return;
    }
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(widget->graphicsEffect());
    if (!effect) {
        effect = new QGraphicsOpacityEffect(widget);
        widget->setGraphicsEffect(effect);
    }
    effect->setOpacity(opacity);
}

} // namespace

// Where the code lies for assistive technologies; the card draws it.
class InvitationQR::Picture : public Label {
  public:
    explicit Picture(QWidget* parent) : Label({}, parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }
};

InvitationQR::InvitationQR(std::optional<QUrl> url, bool failed, QWidget* parent, FrameClock& clock)
    : QWidget(parent), codeShown_(
                           0, this, [this] { showContents(); }, clock),
      picture_(new Picture(this)), linkIcon_(new Label({}, this)),
      spinner_(new OrviSpinner(36, QColor::fromRgba(OrviColour::accent), this)) {
    setFixedSize(side + 2 * margin, side + 2 * margin);
    picture_->setGeometry(margin, margin, side, side);
    accessibility::setIdentifier(picture_, "invite.qr");
    accessibility::setLabel(picture_, localized("common_qr_description"));
    auto* icon = static_cast<Label*>(linkIcon_);
    icon->setPixmap(iconImage(OrviIcon::link, systemGrey, QSize(48, 48)));
    icon->setGeometry((width() - 48) / 2, (height() - 48) / 2, 48, 48);
    linkIcon_->setObjectName("invite.qr-link");
    accessibility::setHidden(linkIcon_);
    spinner_->setObjectName("invite.qr-progress");
    spinner_->move((width() - spinner_->width()) / 2, (height() - spinner_->height()) / 2);
    // What the view is made with shows at once; only later changes animate.
    withoutAnimation([&] { setLink(std::move(url), failed); });
}

std::optional<QImage> InvitationQR::qrImage(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    return QRCodeImage::make(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

void InvitationQR::setLink(std::optional<QUrl> url, bool failed) {
    failed_ = failed;
    if (url != url_) {
        url_ = std::move(url);
        image_ = url_ ? qrImage(url_->toString(QUrl::FullyEncoded)) : std::nullopt;
        if (image_) {
            drawn_ = image_;
            face_ = QImage();
        }
        withAnimation(Animation::easeInOut(changeSeconds), [this] { codeShown_.set(image_ ? 1 : 0); });
    }
    showContents();
}

void InvitationQR::showContents() {
    const double code = codeShown_.value();
    if (code <= 0 && !image_ && drawn_) {
        // Faded out: the card alone from now on.
        drawn_.reset();
        face_ = QImage();
    }
    picture_->setVisible(image_.has_value());
    // A link too long for a code would otherwise leave the spinner turning for good. While a code
    // fades in or out, the spinner is what it takes the place of.
    const bool icon = failed_ || (url_ && !image_);
    fade(linkIcon_, icon ? 1 - code : 0);
    fade(spinner_, icon ? 0 : 1 - code);
    update();
}

void InvitationQR::paint(QPainter& painter) {
    const qreal ratio = painter.device()->devicePixelRatioF();
    if (card_.isNull() || card_.devicePixelRatio() != ratio) {
        card_ = QImage(size() * ratio, QImage::Format_ARGB32_Premultiplied);
        card_.setDevicePixelRatio(ratio);
        card_.fill(Qt::transparent);
        QPainter card(&card_);
        card.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5), 20, 20);
        card.fillPath(shape, Qt::white);
        card.setPen(QPen(QColor::fromRgba(OrviColour::accent), 3, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
        card.drawPath(shape);
        face_ = QImage();
    }
    const double code = codeShown_.value();
    if (!drawn_ || code <= 0) {
        painter.drawImage(QPointF(0, 0), card_);
        return;
    }
    if (face_.isNull()) {
        face_ = card_.copy();
        face_.setDevicePixelRatio(ratio);
        QPainter face(&face_);
        face.setRenderHint(QPainter::SmoothPixmapTransform, false);
        face.drawImage(QRectF(margin, margin, side, side), *drawn_);
    }
    if (code >= 1) {
        // At rest a repaint is one copy of the card with its code.
        painter.drawImage(QPointF(0, 0), face_);
        return;
    }
    painter.drawImage(QPointF(0, 0), card_);
    painter.setOpacity(painter.opacity() * code);
    painter.drawImage(QPointF(0, 0), face_);
}

void InvitationQR::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paint(painter);
}

} // namespace orvi
