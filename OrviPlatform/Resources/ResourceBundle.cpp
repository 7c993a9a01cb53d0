#include "OrviPlatform/Resources/ResourceBundle.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>

namespace orvi {

const ResourceBundle& ResourceBundle::main() {
    static const ResourceBundle bundle = [] {
        QString root = qEnvironmentVariable("ORVI_RESOURCES", ORVI_RESOURCE_DIR);
        QString generated = qEnvironmentVariable("ORVI_RESOURCES", ORVI_GENERATED_RESOURCE_DIR);
        return ResourceBundle({root, root + "/Fonts/fetched", root + "/Icons/fetched", root + "/Icons",
                               generated, generated + "/Images"});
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
    return object("Info.json").value_or(QJsonObject());
}

std::optional<QString> ResourceBundle::info(const QString& key) const {
    const QJsonValue value = information().value(key);
    return value.isString() ? std::optional(value.toString()) : std::nullopt;
}

} // namespace orvi
