#include "OrviDevServer/Storage/ObjectStore.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <vector>

namespace orvi::devserver {

namespace {

constexpr auto ownerOnly = std::filesystem::perms::owner_all;

// The folders from `root` down to `folder`, each made when missing, for the owner alone.
bool makeFolders(const std::filesystem::path& root, const std::filesystem::path& folder) {
    std::error_code failure;
    std::filesystem::path made = root;
    std::filesystem::create_directories(root, failure);
    std::filesystem::permissions(root, ownerOnly, failure);
    for (const auto& part : folder.lexically_relative(root)) {
        made /= part;
        std::filesystem::create_directory(made, failure);
        std::filesystem::permissions(made, ownerOnly, failure);
        if (failure) {
            return false;
        }
    }
    return !failure;
}

// The entries of a folder, none when it is not one.
std::vector<std::filesystem::path> entries(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> found;
    std::error_code failure;
    for (auto entry = std::filesystem::directory_iterator(folder, failure);
         !failure && entry != std::filesystem::directory_iterator(); entry.increment(failure)) {
        found.push_back(entry->path());
    }
    return found;
}

} // namespace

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
    if (!makeFolders(folder_, file.parent_path())) {
        return false;
    }
    QSaveFile saved(QString::fromStdString(file.string()));
    return saved.open(QIODevice::WriteOnly) &&
           saved.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) &&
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
    if (!isKey(key)) {
        return;
    }
    if (removing_) {
        removing_(key);
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder_ / key, ignored);
}

void ObjectStore::sweep(const Referenced& referenced) {
    constexpr auto ownerReadWrite = std::filesystem::perms::owner_read | std::filesystem::perms::owner_write;
    std::error_code ignored;
    // What an earlier run left more open is closed up too.
    const auto closeUp = [&](const std::filesystem::path& path) {
        std::filesystem::permissions(path, std::filesystem::is_directory(path) ? ownerOnly : ownerReadWrite,
                                     ignored);
    };
    closeUp(folder_);
    for (const std::string family : {"media", "revisions"}) {
        closeUp(folder_ / family);
        for (const auto& entry : entries(folder_ / family)) {
            const std::string key = family + "/" + entry.filename().string();
            if (!isKey(key) || !referenced(key)) {
                std::filesystem::remove_all(entry, ignored);
                continue;
            }
            closeUp(entry);
            // A part whose write was cut short is a file beside the parts, under no key.
            for (const auto& part : entries(entry)) {
                if (isKey(key + "/" + part.filename().string())) {
                    closeUp(part);
                } else {
                    std::filesystem::remove_all(part, ignored);
                }
            }
        }
    }
}

} // namespace orvi::devserver
