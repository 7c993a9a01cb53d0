#include "Orvi/Settings/AdminRow.h"

#include "Orvi/DesignSystem/OrviColours.h"
#include "Orvi/DesignSystem/OrviTextStyle.h"
#include "OrviPlatform/Resources/Localization.h"
#include "OrviPlatform/UI/Accessibility.h"

#include <QHBoxLayout>

namespace orvi {

AdminRow::AdminRow(std::function<void()> open, QWidget* parent)
    : SettingsCard(20, OrviColour::surface, std::move(open), parent) {
    setMinimumHeight(64);
    accessibility::setIdentifier(this, "settings.admin");
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(20, 8, 20, 8);
    auto* title = new OrviText(localized("admin_title"), OrviTextStyle::bodyLarge,
                               ThemeColour::fixed(OrviColour::text));
    title->setWordWrap(true);
    title->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(title, 1);
    setText(title->text());
}

} // namespace orvi
