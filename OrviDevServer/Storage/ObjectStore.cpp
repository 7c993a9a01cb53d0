#include "OrviDevServer/Storage/ObjectStore.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>

namespace orvi::devserver {

bool ObjectStore::isKey(std::string_view key) {
    constexpr size_t longestKey = 200;
    if (key.empty() || key.size() > longestKey || key.front() == '/' || key.back() == '/' ||
        key.find("//") != std::string_view::npos || std::ranges::count(key, '/') > 2) {
        return false;
    }
    return std::ranges::all_of(
        key, [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '/'; });
}

bool ObjectStore::contains(const std::string& key) const {
    return isKey(key) && std::filesystem::is_regular_file(folder_ / key);
}

bool ObjectStore::write(const std::string& key, std::string_view bytes) {
    if (!isKey(key)) {
        return false;
    }
    const auto file = folder_ / key;
    std::error_code failure;
    std::filesystem::create_directories(file.parent_path(), failure);
    QSaveFile saved(QString::fromStdString(file.string()));
    return !failure && saved.open(QIODevice::WriteOnly) &&
           saved.write(bytes.data(), static_cast<qint64>(bytes.size())) ==
               static_cast<qint64>(bytes.size()) &&
           saved.commit();
}

std::optional<std::string> ObjectStore::read(const std::string& key) const {
    if (!contains(key)) {
        return std::nullopt;
    }
    QFile file(QString::fromStdString((folder_ / key).string()));
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    return file.readAll().toStdString();
}

void ObjectStore::remove(const std::string& key) {
    if (isKey(key)) {
        std::error_code ignored;
        std::filesystem::remove_all(folder_ / key, ignored);
    }
}

} // namespace orvi::devserver
