#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

namespace orvi {

// The extension's own string tables, compiled in: the system language's text of a key, else the
// English one, else the key itself.
class WidgetStrings {
  public:
    static const WidgetStrings& shared();

    explicit WidgetStrings(const QString& language);

    QString text(const QString& key) const;
    // The format of `key` with "%1" replaced by `value`.
    QString format(const QString& key, const QString& value) const;

  private:
    QHash<QString, QString> chosen_;
    QHash<QString, QString> english_;
};

} // namespace orvi
