#include "Orvi/NewNote/PhotoStore.h"

namespace orvi {

std::optional<std::string> PhotoStore::existingFileName(const std::string& photoID) const {
    for (const auto* extension : {".jpg", ".webp"}) {
        const auto name = photoID + extension;
        if (files_.exists(name, FileStore::Area::photos)) {
            return name;
        }
    }
    return std::nullopt;
}

std::optional<std::filesystem::path> PhotoStore::fileURL(const std::string& photoID) const {
    if (const auto name = existingFileName(photoID)) {
        if (auto file = files_.url(*name, FileStore::Area::photos)) {
            return *file;
        }
    }
    return cache_.verifiedFile(photoID);
}

std::expected<void, StorageError> PhotoStore::remove(const std::string& photoID) const {
    return files_.remove(existingFileName(photoID).value_or(photoID + ".jpg"), FileStore::Area::photos);
}

} // namespace orvi
