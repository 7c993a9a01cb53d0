#pragma once

#include "Orvi/Store/StorageError.h"

#include <array>
#include <expected>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <system_error>

namespace orvi {

// How file contents reach the disk: `write` puts the bytes at the target in one step, by way of the
// staged file it is given, or fails. Tests pass file systems that fail.
struct FileSystem {
    using Write = std::function<std::expected<void, std::error_code>(
        std::string_view bytes, const std::filesystem::path& staged, const std::filesystem::path& target)>;
    Write write;

    // Writes the staged file for the user alone, flushes it and renames it over the target.
    static FileSystem standard();
};

// The app's files beside the database, in eight areas under two roots: a durable one for what the
// app needs again and a disposable one for what may be purged. Every file is named by its area and a
// plain name checked against strict rules, and replaced in one step through the area's ".staging"
// folder, so a reader never sees half a file. Failures are StorageErrors.
class FileStore {
  public:
    enum class Area { media, photos, stickers, stickerLibrary, drawingStyles, drafts, account, previews };
    static constexpr std::array<Area, 8> areas{Area::media,          Area::photos,        Area::stickers,
                                               Area::stickerLibrary, Area::drawingStyles, Area::drafts,
                                               Area::account,        Area::previews};

    FileStore(std::filesystem::path durableRoot, std::filesystem::path disposableRoot,
              FileSystem fileSystem = FileSystem::standard());
    // The app's XDG data and cache folders, each with the folder "Orvi". Creates nothing.
    static FileStore standard(FileSystem fileSystem = FileSystem::standard());

    const std::filesystem::path& durableRoot() const { return durableRoot_; }
    const std::filesystem::path& disposableRoot() const { return disposableRoot_; }

    // Creates both roots, each marked as a cache folder that backups leave out.
    std::expected<void, StorageError> prepareRoots() const;
    // Removes every area's staging folder; errors are ignored. Run once at start.
    void clearStaging() const;
    std::filesystem::path directory(Area area) const;
    // The file's path, once its name passes the rules.
    std::expected<std::filesystem::path, StorageError> url(std::string_view name, Area area) const;
    // False for an invalid name too.
    bool exists(std::string_view name, Area area) const;
    std::expected<std::string, StorageError> read(std::string_view name, Area area) const;
    std::expected<void, StorageError> write(std::string_view bytes, std::string_view name, Area area) const;
    // Moves a finished file from anywhere (another file system too) to the name, in one step by way
    // of the area's staging folder; the source is gone afterwards, also when the move failed.
    std::expected<std::filesystem::path, StorageError> adopt(const std::filesystem::path& source,
                                                             std::string_view name, Area area) const;
    // A missing file is no error.
    std::expected<void, StorageError> remove(std::string_view name, Area area) const;
    std::expected<void, StorageError> clear(Area area) const;
    std::expected<void, StorageError> ensureDirectory(Area area) const;
    std::expected<void, std::error_code> removeFile(const std::filesystem::path& file) const;

    static std::string_view folderName(Area area);

  private:
    const std::filesystem::path& root(Area area) const;

    std::filesystem::path durableRoot_;
    std::filesystem::path disposableRoot_;
    FileSystem fileSystem_;
};

} // namespace orvi
