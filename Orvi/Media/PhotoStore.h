#pragma once

#include "Orvi/Domain/DomainError.h"
#include "Orvi/Media/MediaCache.h"
#include "Orvi/Store/FileStore.h"
#include "OrviCore/Canvas/PhotoCrop.h"
#include "OrviCore/Drawing/CanvasBackground.h"
#include "OrviCore/Media/MediaNormalizer.h"

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

namespace orvi {

// The photos that lie under notes: a picked or captured photo kept in the photos area as
// "<id>.jpg" (or "<id>.webp" once framed with a border or round corners) until its note is on the
// server, and after that the verified copy of the media object in the cache. Copies address the same
// files; every operation runs on the caller's thread. The file store outlives it.
class PhotoStore {
  public:
    // The largest picked or shot input that is decoded at all.
    static constexpr int64_t maxInputBytes = 67108864;

    PhotoStore(const FileStore& files, MediaCache cache) : files_(&files), cache_(cache) {}

    const FileStore& files() const { return *files_; }

    // The bytes upright, within the background long edge, as a JPEG under a new id. Malformed when
    // too large or undecodable, storage when the write fails; nothing is written on a failure.
    std::expected<CanvasPhoto, DomainError> store(std::span<const uint8_t> bytes) const;
    // The stored photo cut to the crop as a new photo; the old one is removed once the new one is
    // written, and stays on any failure.
    std::expected<CanvasPhoto, DomainError> reframe(const CanvasPhoto& photo, const PhotoCrop& crop) const;
    // The stored photo's file again under a new id; storage when it cannot be read or written.
    std::expected<CanvasPhoto, DomainError> copy(const CanvasPhoto& photo) const;

    // The ".jpg" file first, then the ".webp" one.
    std::optional<std::string> existingFileName(const std::string& photoID) const;
    std::optional<std::filesystem::path> fileURL(const std::string& photoID) const;
    std::expected<void, StorageError> remove(const std::string& photoID) const;

  private:
    std::expected<CanvasPhoto, DomainError> save(const MediaNormalizer::Image& image) const;

    const FileStore* files_;
    MediaCache cache_;
};

} // namespace orvi
