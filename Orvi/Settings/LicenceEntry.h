#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace orvi {

class ResourceBundle;

// One component or asset the app ships with, as the packaged licence list names it.
struct LicenceEntry {
    QString id;
    // Exactly "assets" for an asset; anything else is a library.
    QString section;
    QString name;
    std::optional<QString> version;
    QString licence;
    // The licence texts in the package, shown in this order.
    QStringList files;

    bool isAsset() const { return section == "assets"; }

    friend bool operator==(const LicenceEntry&, const LicenceEntry&) = default;

    // The list in `json`: an array of entries, each with every required key of its type. One
    // malformed element makes the whole list unreadable.
    static std::optional<std::vector<LicenceEntry>> decodeList(const QByteArray& json);
    // The packaged list sorted for showing; empty when it is missing or unreadable.
    static std::vector<LicenceEntry> load(const ResourceBundle& bundle);
    // Assets before libraries, each group by lower-cased name in code-point order; equal names keep
    // their order.
    static void sort(std::vector<LicenceEntry>& entries);

    // Its texts joined by an empty line; empty when it has none, or when one is missing, is not
    // UTF-8 or is named with a folder.
    QString text(const ResourceBundle& bundle) const;
};

} // namespace orvi
