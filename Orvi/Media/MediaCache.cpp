#include "Orvi/Media/MediaCache.h"

#include "Orvi/API/StorageTransport.h"
#include "Orvi/Media/HexDigest.h"

#include <QString>

#include <algorithm>
#include <map>
#include <mutex>

namespace orvi {

namespace {

namespace fs = std::filesystem;

struct Checked {
    std::string sha256;
    int64_t size = 0;
    fs::file_time_type modified;
};

// The files verified in this process, by path; a lock held for one lookup or change only.
struct CheckedFiles {
    std::mutex lock;
    std::map<std::string, Checked> entries;
};

CheckedFiles& checkedFiles() {
    static CheckedFiles table;
    return table;
}

bool endsWith(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

bool isPreviewName(std::string_view name) {
    return endsWith(name, "-overlay") || endsWith(name, "-composite");
}

std::string lowered(std::string_view text) {
    std::string result(text);
    std::ranges::transform(result, result.begin(), [](unsigned char c) { return std::tolower(c); });
    return result;
}

std::string trimmed(std::string_view text) {
    const auto isSpace = [](unsigned char c) { return std::isspace(c) != 0; };
    while (!text.empty() && isSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isSpace(text.back())) {
        text.remove_suffix(1);
    }
    return std::string(text);
}

} // namespace

MediaCache::MediaCache(const FileStore& files, int64_t highWaterBytes, int64_t lowWaterBytes)
    : files_(&files), highWaterBytes_(highWaterBytes), lowWaterBytes_(lowWaterBytes) {}

FileStore::Area MediaCache::area(std::string_view name) {
    return isPreviewName(name) ? FileStore::Area::previews : FileStore::Area::media;
}

std::optional<std::string> MediaCache::digestOf(const fs::path& file) {
    auto digest = StorageTransport::sha256(QString::fromStdString(file.string()));
    if (!digest) {
        return std::nullopt;
    }
    return std::move(*digest);
}

std::optional<fs::path> MediaCache::verifiedFile(std::string_view name) const {
    const auto side = files_->read(sideFileName(name), area(name));
    if (!side) {
        return std::nullopt;
    }
    const auto expected = trimmed(*side);
    if (expected.empty()) {
        return std::nullopt;
    }
    return verify(name, expected);
}

std::optional<fs::path> MediaCache::verify(std::string_view name, std::string_view expectedSHA256) const {
    const auto file = files_->url(name, area(name));
    std::error_code error;
    if (!file || !fs::is_regular_file(*file, error)) {
        return std::nullopt;
    }
    const auto expected = lowered(expectedSHA256);
    const auto size = fs::file_size(*file, error);
    const bool sized = !error;
    const auto modified = fs::last_write_time(*file, error);
    const bool known = sized && !error;
    auto& table = checkedFiles();
    if (known) {
        const std::lock_guard guard(table.lock);
        const auto found = table.entries.find(file->string());
        if (found != table.entries.end() && found->second.sha256 == expected &&
            found->second.size == static_cast<int64_t>(size) && found->second.modified == modified) {
            return *file;
        }
    }
    const auto digest = digestOf(*file);
    if (!digest || *digest != expected) {
        remove(name);
        return std::nullopt;
    }
    if (known) {
        const std::lock_guard guard(table.lock);
        table.entries[file->string()] = Checked{expected, static_cast<int64_t>(size), modified};
    }
    return *file;
}

void MediaCache::store(std::string_view bytes, std::string_view name) const {
    if (files_->write(bytes, name, area(name))) {
        (void)files_->write(sha256Hex(bytes), sideFileName(name), area(name));
    }
}

std::expected<fs::path, StorageError> MediaCache::install(const fs::path& source, std::string_view name,
                                                          std::optional<std::string> expectedSHA256) const {
    auto digest = expectedSHA256 ? std::optional<std::string>(lowered(*expectedSHA256)) : digestOf(source);
    if (!digest) {
        std::error_code ignored;
        fs::remove(source, ignored);
        return std::unexpected(StorageError::failed("hashing"));
    }
    auto installed = files_->adopt(source, name, area(name));
    if (!installed) {
        return installed;
    }
    if (auto side = files_->write(*digest, sideFileName(name), area(name)); !side) {
        return std::unexpected(side.error());
    }
    return installed;
}

void MediaCache::remove(std::string_view name) const {
    if (const auto file = files_->url(name, area(name))) {
        auto& table = checkedFiles();
        const std::lock_guard guard(table.lock);
        table.entries.erase(file->string());
    }
    (void)files_->remove(name, area(name));
    (void)files_->remove(sideFileName(name), area(name));
}

std::vector<MediaCache::PreviewFile> MediaCache::previewFiles() const {
    std::vector<PreviewFile> previews;
    std::error_code error;
    for (fs::directory_iterator entry(files_->directory(FileStore::Area::previews), error), end;
         !error && entry != end; entry.increment(error)) {
        const auto name = entry->path().filename().string();
        std::error_code kind;
        if (name.starts_with('.') || !isPreviewName(name) || !entry->is_regular_file(kind)) {
            continue;
        }
        std::error_code sizeError;
        std::error_code dateError;
        const auto size = entry->file_size(sizeError);
        const auto modified = entry->last_write_time(dateError);
        previews.push_back({name, sizeError ? 0 : static_cast<int64_t>(size),
                            dateError ? fs::file_time_type::min() : modified});
    }
    return previews;
}

std::vector<std::string> MediaCache::trim(const std::set<std::string>& protecting) const {
    auto previews = previewFiles();
    int64_t total = 0;
    for (const auto& each : previews) {
        total += each.size;
    }
    std::vector<std::string> removed;
    if (total <= highWaterBytes_) {
        return removed;
    }
    std::ranges::stable_sort(previews, {}, &PreviewFile::modified);
    for (const auto& each : previews) {
        if (total <= lowWaterBytes_) {
            break;
        }
        if (protecting.contains(each.name)) {
            continue;
        }
        remove(each.name);
        total -= each.size;
        removed.push_back(each.name);
    }
    return removed;
}

} // namespace orvi
