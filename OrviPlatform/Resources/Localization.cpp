#include "OrviPlatform/Resources/Localization.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace orvi {

Localization::Localization(const ResourceBundle& bundle, QString language) : bundle_(bundle) {
    english_ = load("en");
    setLanguage(language);
}

Localization& Localization::shared() {
    static Localization localization(ResourceBundle::main());
    return localization;
}

QString Localization::text(const QString& key) const {
    if (auto found = chosen_.find(key); found != chosen_.end()) {
        return *found;
    }
    if (auto found = english_.find(key); found != english_.end()) {
        return *found;
    }
    return key;
}

void Localization::setLanguage(const QString& language) {
    language_ = language;
    chosen_ = language == "en" ? QHash<QString, QString>{} : load(language);
}

QHash<QString, QString> Localization::load(const QString& language) const {
    QHash<QString, QString> table;
    bool plain = !language.isEmpty() && std::all_of(language.begin(), language.end(), [](QChar c) {
        return c.isLetterOrNumber() || c == '-' || c == '_';
    });
    auto path = plain ? bundle_.path("Strings/" + language + ".json") : std::nullopt;
    if (!path) {
        return table;
    }
    QFile file(*path);
    if (!file.open(QIODevice::ReadOnly)) {
        return table;
    }
    QJsonObject object = QJsonDocument::fromJson(file.readAll()).object();
    for (auto entry = object.begin(); entry != object.end(); ++entry) {
        if (entry.value().isString()) {
            table.insert(entry.key(), entry.value().toString());
        }
    }
    return table;
}

QString isolatedName(const QString& name) {
    return QChar(0x2068) + name + QChar(0x2069);
}

QString filledFormat(const QString& format, const QStringList& arguments) {
    QString filled;
    filled.reserve(format.size());
    for (qsizetype at = 0; at < format.size(); ++at) {
        if (format[at] == '%' && at + 1 < format.size() && format[at + 1] >= '1' && format[at + 1] <= '9') {
            const qsizetype index = format[at + 1].unicode() - '1';
            if (index < arguments.size()) {
                filled += arguments[index];
                ++at;
                continue;
            }
        }
        filled += format[at];
    }
    return filled;
}

} // namespace orvi
