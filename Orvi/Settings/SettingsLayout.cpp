#include "Orvi/Settings/SettingsLayout.h"

#include "Orvi/DesignSystem/OrviColours.h"
#include "Orvi/DesignSystem/OrviTextStyle.h"
#include "Orvi/DesignSystem/SettingsCard.h"
#include "OrviPlatform/Resources/Localization.h"
#include "OrviPlatform/UI/Accessibility.h"

#include <QVBoxLayout>

namespace orvi::settings {

QWidget* sectionHeader(const QString& titleKey, const QString& supportingKey) {
    auto* header = new QWidget;
    auto* lines = column(header, 4);
    lines->setContentsMargins(0, 24, 0, 12);
    auto* title =
        new OrviText(localized(titleKey), OrviTextStyle::titleMedium, ThemeColour::fixed(OrviColour::muted));
    title->setWordWrap(true);
    accessibility::setHeader(title);
    lines->addWidget(title);
    if (!supportingKey.isEmpty()) {
        auto* supporting =
            new OrviText(localized(supportingKey), OrviTextStyle::bodySmall, OrviColour::dimmedAdaptive);
        supporting->setWordWrap(true);
        lines->addWidget(supporting);
    }
    return header;
}

QWidget* placeholderBar(int width, int height) {
    auto* bar = new SettingsCard(8, OrviColour::raisedSurface);
    if (width > 0) {
        bar->setFixedWidth(width);
    }
    bar->setFixedHeight(height);
    accessibility::setHidden(bar);
    return bar;
}

OrviText* plainText(const QString& shown, OrviTextStyle style, ThemeColour colour) {
    auto* text = new OrviText(shown, style, colour);
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    return text;
}

} // namespace orvi::settings
