#include "Orvi/Settings/LanguageSection.h"

#include "Orvi/DesignSystem/OrviColours.h"
#include "Orvi/DesignSystem/OrviIcon.h"
#include "Orvi/DesignSystem/OrviMenu.h"
#include "Orvi/DesignSystem/OrviTextStyle.h"
#include "Orvi/Settings/AppLanguages.h"
#include "OrviPlatform/Resources/Localization.h"
#include "OrviPlatform/UI/Accessibility.h"
#include "OrviPlatform/UI/Shapes.h"
#include "OrviPlatform/UI/UIEnvironment.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QTimer>

namespace orvi {

namespace {

QString languageKey(AppLanguage language) {
    return language == AppLanguage::english ? "settings_language_english" : "settings_language_system";
}

} // namespace

LanguageSection::LanguageSection(AppLanguages& languages, QWidget* parent)
    : QAbstractButton(parent), languages_(languages) {
    setMinimumHeight(64);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    setCursor(Qt::PointingHandCursor);
    accessibility::setIdentifier(this, "settings.language");
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(20, 0, 20, 0);
    row->setSpacing(12);
    auto* label = new OrviText(localized("settings_language_label"), OrviTextStyle::bodyLarge,
                               ThemeColour::fixed(OrviColour::text));
    label->setWordWrap(true);
    row->addWidget(label, 1);
    auto* current = new OrviText(localized(languageKey(languages.current())), OrviTextStyle::bodyMedium,
                                 ThemeColour::fixed(OrviColour::accent));
    accessibility::setIdentifier(current, "settings.language.current");
    row->addWidget(current);
    for (auto* child : findChildren<QWidget*>()) {
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    setText(label->text() + ", " + current->text());
    connect(this, &QAbstractButton::clicked, this, [this] { menu()->popupBelow(this); });
}

QSize LanguageSection::sizeHint() const {
    const QSize content = layout()->sizeHint();
    return {content.width(), std::max(64, content.height() + 16)};
}

OrviMenu* LanguageSection::menu() {
    auto* menu = new OrviMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setObjectName("settings.language.menu");
    for (AppLanguage language : {AppLanguage::system, AppLanguage::english}) {
        QAction* action = menu->addAction(localized(languageKey(language)));
        action->setObjectName("settings.language." +
                              QString::fromUtf8(rawValue(language).data(), rawValue(language).size()));
        if (language == languages_.current()) {
            action->setIcon(iconImage(OrviIcon::check, QColor::fromRgba(OrviColour::accent), QSize(20, 20)));
        }
        QPointer<AppLanguages> languages(&languages_);
        connect(action, &QAction::triggered, this, [languages, language] {
            // The choice rebuilds the screens, the menu's own among them.
            QTimer::singleShot(0, languages, [languages, language] { languages->choose(language); });
        });
    }
    return menu;
}

void LanguageSection::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(continuousRoundedRect(QRectF(rect()), 20), QColor::fromRgba(OrviColour::surface));
}

} // namespace orvi
