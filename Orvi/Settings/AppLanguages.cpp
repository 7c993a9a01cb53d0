#include "Orvi/Settings/AppLanguages.h"

#include "OrviPlatform/Resources/Localization.h"
#include "OrviPlatform/Resources/ResourceBundle.h"

#include <QLocale>
#include <QRegularExpression>

#include <algorithm>

namespace orvi {

namespace {

constexpr auto english = "en";

// "pt-BR" and "zh_Hant" are read in their base language.
QString baseCode(const QString& language) {
    const QStringList pieces = language.split(QRegularExpression("[-_]"), Qt::SkipEmptyParts);
    return pieces.isEmpty() ? QString() : pieces.front();
}

} // namespace

AppLanguages::AppLanguages(std::shared_ptr<SettingsFile> defaults, const ResourceBundle& bundle,
                           Localization& localization, QStringList systemLanguages)
    : defaults_(std::move(defaults)), bundle_(bundle), localization_(localization),
      systemLanguages_(std::move(systemLanguages)) {
    const std::optional<SettingValue> stored = defaults_->value(key);
    const auto* text = stored ? std::get_if<std::string>(&*stored) : nullptr;
    current_ = text && *text == rawValue(AppLanguage::english) ? AppLanguage::english : AppLanguage::system;
    active_ = findActiveLanguage();
    localization_.setLanguage(active_);
}

AppLanguages& AppLanguages::shared() {
    static AppLanguages languages(SettingsFile::standard(), ResourceBundle::main(), Localization::shared(),
                                  QLocale::system().uiLanguages());
    return languages;
}

void AppLanguages::choose(AppLanguage language) {
    if (language == current_) {
        return;
    }
    current_ = language;
    // The choice is kept even when it cannot be written: it holds for this run.
    if (language == AppLanguage::english) {
        (void)defaults_->set(key, std::string(rawValue(AppLanguage::english)));
    } else {
        (void)defaults_->removeKeys([](std::string_view stored) { return stored == key; });
    }
    active_ = findActiveLanguage();
    localization_.setLanguage(active_);
    ++generation_;
    notifyChanged();
}

QString AppLanguages::findActiveLanguage() const {
    if (current_ == AppLanguage::system) {
        for (const QString& language : systemLanguages_) {
            if (const QString base = baseCode(language); !base.isEmpty() && hasTable(base)) {
                return base;
            }
        }
    }
    return english;
}

bool AppLanguages::hasTable(const QString& language) const {
    const bool code = std::all_of(language.begin(), language.end(), [](QChar c) { return c.isLetter(); });
    return code && bundle_.path("Strings/" + language + ".json").has_value();
}

} // namespace orvi
