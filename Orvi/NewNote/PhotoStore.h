#pragma once

#include "Orvi/Media/MediaCache.h"
#include "Orvi/Store/FileStore.h"

#include <expected>
#include <filesystem>
#include <optional>
#include <string>

namespace orvi {

// The photos that lie under notes: a picked or captured photo kept in the photos area as
// "<id>.jpg" (or "<id>.webp") until its note is on the server, and after that the verified copy
// of the media object in the cache. The file store outlives it.
class PhotoStore {
  public:
    PhotoStore(const FileStore& files, MediaCache cache) : files_(files), cache_(cache) {}

    std::optional<std::string> existingFileName(const std::string& photoID) const;
    std::optional<std::filesystem::path> fileURL(const std::string& photoID) const;
    std::expected<void, StorageError> remove(const std::string& photoID) const;

  private:
    const FileStore& files_;
    MediaCache cache_;
};

} // namespace orvi
