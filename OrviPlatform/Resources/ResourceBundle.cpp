#include "OrviPlatform/Resources/ResourceBundle.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>

#include <map>
#include <mutex>

namespace orvi {

const ResourceBundle& ResourceBundle::main() {
    static const ResourceBundle bundle = [] {
        QString root = qEnvironmentVariable("ORVI_RESOURCES", ORVI_RESOURCE_DIR);
        QString generated = qEnvironmentVariable("ORVI_RESOURCES", ORVI_GENERATED_RESOURCE_DIR);
        return ResourceBundle({root, root + "/Fonts/fetched", root + "/Icons/fetched", root + "/Icons",
                               generated, generated + "/Images", generated + "/Licences"});
    }();
    return bundle;
}

std::optional<QString> ResourceBundle::path(const QString& name) const {
    if (name.isEmpty() || name.contains("..")) {
        return std::nullopt;
    }
    for (const QString& folder : folders_) {
        QFileInfo file(QDir(folder).filePath(name));
        if (file.isFile()) {
            return file.absoluteFilePath();
        }
    }
    return std::nullopt;
}

std::optional<QJsonObject> ResourceBundle::object(const QString& name) const {
    constexpr qint64 largest = 1024 * 1024;
    const auto found = path(name);
    if (!found) {
        return std::nullopt;
    }
    QFile file(*found);
    if (!file.open(QIODevice::ReadOnly) || file.size() > largest) {
        return std::nullopt;
    }
    const QJsonDocument document = QJsonDocument::fromJson(file.read(largest));
    return document.isObject() ? std::optional(document.object()) : std::nullopt;
}

QJsonObject ResourceBundle::information() const {
    // Read once per list of folders: a package's files do not change while the app runs, and the
    // container alone has several readers. Any thread may ask.
    static std::mutex lock;
    static std::map<QStringList, QJsonObject> read;
    const std::lock_guard held(lock);
    auto found = read.find(folders_);
    if (found == read.end()) {
        found = read.emplace(folders_, object("Info.json").value_or(QJsonObject())).first;
    }
    return found->second;
}

std::optional<QString> ResourceBundle::info(const QString& key) const {
    const QJsonValue value = information().value(key);
    return value.isString() ? std::optional(value.toString()) : std::nullopt;
}

} // namespace orvi
