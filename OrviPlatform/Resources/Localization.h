#pragma once

#include "OrviPlatform/Resources/ResourceBundle.h"

#include <QHash>
#include <QString>
#include <QStringList>

namespace orvi {

// Visible texts are keys looked up in the string tables "Strings/<language>.json" of a bundle: the
// chosen language first, then English, then the key itself, so a missing text shows up plainly.
class Localization {
  public:
    explicit Localization(const ResourceBundle& bundle, QString language = "en");

    static Localization& shared();

    QString text(const QString& key) const;
    QString language() const { return language_; }
    void setLanguage(const QString& language);

  private:
    QHash<QString, QString> load(const QString& language) const;

    const ResourceBundle& bundle_;
    QString language_;
    QHash<QString, QString> chosen_;
    QHash<QString, QString> english_;
};

// `format` with "%1" to "%9" replaced by the arguments in one pass, so an argument that itself holds
// "%1" stays as written; a marker without its argument stays too.
QString filledFormat(const QString& format, const QStringList& arguments);

// A name someone chose (a person's, a group's), as it is set among other words: isolated from them
// (U+2068 FIRST STRONG ISOLATE ... U+2069 POP DIRECTIONAL ISOLATE), so that direction marks in the
// name cannot reorder the words of a notification, a menu or a title around it.
QString isolatedName(const QString& name);

// The text of `key` in the app's language.
inline QString localized(const QString& key) {
    return Localization::shared().text(key);
}

// The text of `key` in the app's language, filled with the arguments.
inline QString localizedFormat(const QString& key, const QStringList& arguments) {
    return filledFormat(localized(key), arguments);
}

} // namespace orvi
