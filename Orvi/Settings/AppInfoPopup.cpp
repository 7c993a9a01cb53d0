#include "Orvi/Settings/AppInfoPopup.h"

#include "Orvi/DesignSystem/OrviButton.h"
#include "Orvi/DesignSystem/OrviLayout.h"
#include "Orvi/DesignSystem/OrviTextStyle.h"
#include "OrviPlatform/Resources/Localization.h"
#include "OrviPlatform/Resources/ResourceBundle.h"
#include "OrviPlatform/UI/Accessibility.h"
#include "OrviPlatform/UI/Shapes.h"

#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace orvi {

namespace {

QString textOr(const QJsonObject& info, const char* key, const QString& otherwise) {
    const QJsonValue value = info.value(key);
    return value.isString() ? value.toString() : otherwise;
}

// The card's rounded fill with its 1-point border drawn inside.
class PopupCard : public QWidget {
  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF inside = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.fillPath(continuousRoundedRect(QRectF(rect()), 24), QColor::fromRgba(OrviColour::surface));
        painter.strokePath(continuousRoundedRect(inside, 23.5),
                           QPen(QColor::fromRgba(OrviColour::outline), 1));
    }
};

} // namespace

QString AppInfoPopup::versionLine(const QJsonObject& info) {
    return localizedFormat("app_info_version", {textOr(info, "CFBundleShortVersionString", "?"),
                                                textOr(info, "CFBundleVersion", "?")});
}

std::optional<QString> AppInfoPopup::environmentLine(const QJsonObject& info) {
    const QJsonValue value = info.value("OrviAppEnvironment");
    if (!value.isString()) {
        return std::nullopt;
    }
    const QString name = value.toString().toLower();
    if (name == "production") {
        return std::nullopt;
    }
    return localizedFormat("app_info_server", {name});
}

AppInfoPopup::AppInfoPopup(QWidget* host, const ResourceBundle& bundle, Actions actions)
    : Overlay(host, {}), actions_(std::move(actions)), card_(new PopupCard) {
    card_->setParent(this);
    accessibility::setIdentifier(card_, "app-info");
    accessibility::setModal(card_);
    const QJsonObject info = bundle.information();
    auto* items = layout::column(card_, 8);
    items->setContentsMargins(20, 20, 20, 20);
    auto* title = new OrviText(localized("app_info_title"), OrviTextStyle::titleMedium,
                               ThemeColour::fixed(OrviColour::text));
    accessibility::setHeader(title);
    items->addWidget(title);
    items->addSpacing(4);
    items->addWidget(new OrviText(localized("app_name"), OrviTextStyle::headlineSmall,
                                  ThemeColour::fixed(OrviColour::accent)));
    auto* version =
        layout::plainText(versionLine(info), OrviTextStyle::bodyLarge, ThemeColour::fixed(OrviColour::muted));
    accessibility::setIdentifier(version, "app-info.version");
    items->addWidget(version);
    if (const auto environment = environmentLine(info)) {
        auto* line = layout::plainText(*environment, OrviTextStyle::bodyMedium, OrviColour::dimmedAdaptive);
        accessibility::setIdentifier(line, "app-info.environment");
        items->addWidget(line);
    }
    items->addSpacing(8);
    auto* licences =
        new OrviPrimaryButton("app_info_licences", false, std::nullopt, [this] { actions_.openLicences(); });
    accessibility::setIdentifier(licences, "app-info.licences");
    items->addWidget(licences);
    auto* close = new OrviSecondaryButton("common_close", false, QPixmap(), 16, [this] { actions_.close(); });
    accessibility::setIdentifier(close, "app-info.close");
    items->addWidget(close);
    layoutContent();
    card_->show();
}

void AppInfoPopup::layoutContent() {
    const int cardWidth = std::min(widest, width() - 48);
    const int cardHeight = card_->layout()->totalHeightForWidth(cardWidth);
    card_->setGeometry((width() - cardWidth) / 2, (height() - cardHeight) / 2, cardWidth,
                       cardHeight > 0 ? cardHeight : card_->sizeHint().height());
}

void AppInfoPopup::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0, 140));
}

void AppInfoPopup::mousePressEvent(QMouseEvent* event) {
    if (!card_->geometry().contains(event->position().toPoint())) {
        actions_.close();
    }
}

} // namespace orvi
