#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

namespace orvi {

// The resources of the app package: files found by their whole name, extension included, in an
// ordered list of folders.
class ResourceBundle {
  public:
    explicit ResourceBundle(QStringList folders) : folders_(std::move(folders)) {}

    // The app's own resources: the repository's Resources folder with its fetched fonts and icons, and
    // what the build generates (Info.json, the pictures); ORVI_RESOURCES names another Resources folder.
    static const ResourceBundle& main();

    // The path of the first file named `name` (which may hold a subfolder, "Strings/en.json"), or none.
    std::optional<QString> path(const QString& name) const;
    // The JSON object in the file named `name`; none when it is missing, unreadable, larger than 1 MiB or
    // not an object.
    std::optional<QJsonObject> object(const QString& name) const;

    // The text under `key` in the bundle's information file "Info.json", or none when the file, the
    // key or a text there is missing.
    std::optional<QString> info(const QString& key) const;
    // The whole information file, for a reader of several keys; empty when it is missing.
    QJsonObject information() const;

    const QStringList& folders() const { return folders_; }

  private:
    QStringList folders_;
};

} // namespace orvi
