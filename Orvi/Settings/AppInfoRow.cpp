#include "Orvi/Settings/AppInfoRow.h"

#include "Orvi/DesignSystem/OrviColours.h"
#include "Orvi/DesignSystem/OrviIcon.h"
#include "Orvi/DesignSystem/OrviTextStyle.h"
#include "OrviPlatform/Resources/Localization.h"
#include "OrviPlatform/UI/Accessibility.h"
#include "OrviPlatform/UI/Label.h"

#include <QHBoxLayout>

namespace orvi {

AppInfoRow::AppInfoRow(std::function<void()> open, QWidget* parent)
    : SettingsCard(20, OrviColour::surface, std::move(open), parent) {
    setMinimumHeight(64);
    accessibility::setIdentifier(this, "settings.app-info");
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(20, 8, 20, 8);
    row->setSpacing(16);
    auto* icon = new Label;
    icon->setPixmap(iconImage(OrviIcon::info, QColor::fromRgba(OrviColour::accent), QSize(24, 24)));
    row->addWidget(icon);
    auto* title = new OrviText(localized("settings_app_info"), OrviTextStyle::bodyLarge,
                               ThemeColour::fixed(OrviColour::text));
    title->setWordWrap(true);
    row->addWidget(title, 1);
    auto* chevron = new Label;
    chevron->setPixmap(
        iconImage(OrviIcon::chevronRight, colorFromTheme(OrviColour::dimmedAdaptive), QSize(20, 20)));
    row->addWidget(chevron);
    for (auto* child : findChildren<QWidget*>()) {
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    setText(title->text());
}

} // namespace orvi
