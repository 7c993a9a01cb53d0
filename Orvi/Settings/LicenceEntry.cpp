#include "Orvi/Settings/LicenceEntry.h"

#include "OrviPlatform/Resources/ResourceBundle.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>

#include <algorithm>

namespace orvi {

namespace {

std::optional<QString> requiredText(const QJsonObject& object, const char* key) {
    const QJsonValue value = object.value(key);
    return value.isString() ? std::optional(value.toString()) : std::nullopt;
}

std::optional<LicenceEntry> decodeEntry(const QJsonValue& value) {
    if (!value.isObject()) {
        return std::nullopt;
    }
    const QJsonObject object = value.toObject();
    auto id = requiredText(object, "id");
    auto section = requiredText(object, "section");
    auto name = requiredText(object, "name");
    auto licence = requiredText(object, "licence");
    const QJsonValue version = object.value("version");
    const QJsonValue files = object.value("files");
    if (!id || !section || !name || !licence || !files.isArray() ||
        !(version.isUndefined() || version.isNull() || version.isString())) {
        return std::nullopt;
    }
    LicenceEntry entry{*id, *section, *name, std::nullopt, *licence, {}};
    if (version.isString()) {
        entry.version = version.toString();
    }
    for (const QJsonValue& file : files.toArray()) {
        if (!file.isString()) {
            return std::nullopt;
        }
        entry.files << file.toString();
    }
    return entry;
}

// The name as sorting compares it: lower case, canonically composed, in code points.
std::vector<char32_t> sortKey(const QString& name) {
    const QList<uint> points = name.toLower().normalized(QString::NormalizationForm_C).toUcs4();
    return {points.begin(), points.end()};
}

std::optional<QString> readUTF8(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(file.readAll());
    if (decoder.hasError()) {
        return std::nullopt;
    }
    return text;
}

} // namespace

std::optional<std::vector<LicenceEntry>> LicenceEntry::decodeList(const QByteArray& json) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray()) {
        return std::nullopt;
    }
    std::vector<LicenceEntry> entries;
    for (const QJsonValue& value : document.array()) {
        auto entry = decodeEntry(value);
        if (!entry) {
            return std::nullopt;
        }
        entries.push_back(std::move(*entry));
    }
    return entries;
}

std::vector<LicenceEntry> LicenceEntry::load(const ResourceBundle& bundle) {
    const auto path = bundle.path("licences.json");
    if (!path) {
        return {};
    }
    QFile file(*path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    auto entries = decodeList(file.readAll()).value_or(std::vector<LicenceEntry>{});
    sort(entries);
    return entries;
}

void LicenceEntry::sort(std::vector<LicenceEntry>& entries) {
    std::vector<std::pair<std::vector<char32_t>, LicenceEntry>> keyed;
    keyed.reserve(entries.size());
    for (auto& entry : entries) {
        keyed.emplace_back(sortKey(entry.name), std::move(entry));
    }
    std::ranges::stable_sort(keyed, [](const auto& left, const auto& right) {
        if (left.second.isAsset() != right.second.isAsset()) {
            return left.second.isAsset();
        }
        return left.first < right.first;
    });
    for (size_t index = 0; index < keyed.size(); ++index) {
        entries[index] = std::move(keyed[index].second);
    }
}

QString LicenceEntry::text(const ResourceBundle& bundle) const {
    QStringList texts;
    for (const QString& file : files) {
        // Only files at the top of the package's folders.
        if (file.contains('/') || file.contains('\\') || file.contains("..")) {
            return {};
        }
        const auto path = bundle.path(file);
        const auto text = path ? readUTF8(*path) : std::nullopt;
        if (!text) {
            return {};
        }
        texts << *text;
    }
    return texts.join("\n\n");
}

} // namespace orvi
