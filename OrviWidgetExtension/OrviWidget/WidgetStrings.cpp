#include "OrviWidgetExtension/OrviWidget/WidgetStrings.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

namespace orvi {

namespace {

QHash<QString, QString> table(const QString& language) {
    QHash<QString, QString> texts;
    QFile file(":/orvi-widget/Strings/" + language + ".json");
    if (!file.open(QIODevice::ReadOnly)) {
        return texts;
    }
    const QJsonObject object = QJsonDocument::fromJson(file.readAll()).object();
    for (auto each = object.begin(); each != object.end(); ++each) {
        texts.insert(each.key(), each.value().toString());
    }
    return texts;
}

} // namespace

const WidgetStrings& WidgetStrings::shared() {
    static const WidgetStrings strings(QLocale::system().name().section('_', 0, 0));
    return strings;
}

WidgetStrings::WidgetStrings(const QString& language) : english_(table("en")) {
    // Only a plain language code names a table.
    const bool plain =
        !language.isEmpty() && std::ranges::all_of(language, [](QChar c) { return c.isLower(); });
    if (plain && language != "en") {
        chosen_ = table(language);
    }
}

QString WidgetStrings::text(const QString& key) const {
    if (const auto found = chosen_.find(key); found != chosen_.end()) {
        return *found;
    }
    return english_.value(key, key);
}

QString WidgetStrings::format(const QString& key, const QString& value) const {
    QString text = this->text(key);
    text.replace("%1", value);
    return text;
}

} // namespace orvi
