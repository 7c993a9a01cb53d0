#include "OrviPlatform/Resources/CountedText.h"

#include <QLocale>

#include <unicode/locid.h>
#include <unicode/plurrule.h>

#include <memory>
#include <string>

namespace orvi {

namespace {

QString pluralCategory(const QString& language, int64_t count) {
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<icu::PluralRules> rules(
        icu::PluralRules::forLocale(icu::Locale(language.toStdString().c_str()), status));
    if (U_FAILURE(status) || !rules) {
        return "other";
    }
    std::string category;
    rules->select(static_cast<double>(count)).toUTF8String(category);
    return QString::fromStdString(category);
}

} // namespace

QString countedText(const Localization& strings, const QString& key, int64_t count) {
    const QString variant = key + "." + pluralCategory(strings.language(), count);
    QString format = strings.text(variant);
    if (format == variant) {
        format = strings.text(key);
    }
    return filledFormat(format, {QLocale(strings.language()).toString(static_cast<qlonglong>(count))});
}

} // namespace orvi
