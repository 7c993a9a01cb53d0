#include "Orvi/Invites/InvitationQR.h"

#include "Orvi/DesignSystem/OrviIcon.h"
#include "Orvi/DesignSystem/OrviSpinner.h"
#include "Orvi/Invites/InvitesLayout.h"
#include "OrviPlatform/Barcode/QRCodeImage.h"
#include "OrviPlatform/Resources/Localization.h"
#include "OrviPlatform/UI/Accessibility.h"
#include "OrviPlatform/UI/Label.h"

#include <QPainter>
#include <QPainterPath>

namespace orvi {

namespace {

constexpr int side = 224;
constexpr int margin = 8;
const QColor systemGrey(142, 142, 147);

} // namespace

// Where the code lies for assistive technologies; the card draws it.
class InvitationQR::Picture : public Label {
  public:
    explicit Picture(QWidget* parent) : Label({}, parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }
};

InvitationQR::InvitationQR(std::optional<QUrl> url, bool failed, QWidget* parent)
    : QWidget(parent), picture_(new Picture(this)), linkIcon_(new Label({}, this)),
      spinner_(new OrviSpinner(36, QColor::fromRgba(invites::accent), this)) {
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
    setLink(std::move(url), failed);
}

std::optional<QImage> InvitationQR::qrImage(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    return QRCodeImage::make(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

void InvitationQR::setLink(std::optional<QUrl> url, bool failed) {
    if (url != url_) {
        url_ = std::move(url);
        image_ = url_ ? qrImage(url_->toString(QUrl::FullyEncoded)) : std::nullopt;
        face_ = QImage();
        update();
    }
    // A link too long for a code would otherwise leave the spinner turning for good.
    const bool showsCode = image_.has_value();
    picture_->setVisible(showsCode);
    linkIcon_->setVisible(!showsCode && (failed || url_));
    spinner_->setVisible(!showsCode && !failed && !url_);
}

void InvitationQR::paintEvent(QPaintEvent*) {
    // The card and its code are drawn once per link and pixel ratio; a repaint copies them.
    const qreal ratio = devicePixelRatioF();
    if (face_.isNull() || face_.devicePixelRatio() != ratio) {
        face_ = QImage(size() * ratio, QImage::Format_ARGB32_Premultiplied);
        face_.setDevicePixelRatio(ratio);
        face_.fill(Qt::transparent);
        QPainter painter(&face_);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath card;
        card.addRoundedRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5), 20, 20);
        painter.fillPath(card, Qt::white);
        painter.setPen(QPen(QColor::fromRgba(invites::accent), 3, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
        painter.drawPath(card);
        if (image_) {
            painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
            painter.drawImage(QRectF(margin, margin, side, side), *image_);
        }
    }
    QPainter(this).drawImage(QPointF(0, 0), face_);
}

} // namespace orvi
