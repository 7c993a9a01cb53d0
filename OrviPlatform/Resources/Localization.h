#pragma once

#include "OrviPlatform/Resources/ResourceBundle.h"

#include <QHash>
#include <QString>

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

// The text of `key` in the app's language.
inline QString localized(const QString& key) {
    return Localization::shared().text(key);
}

} // namespace orvi
