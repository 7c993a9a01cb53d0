#include "Orvi/Store/FileStore.h"

#include "Orvi/Domain/CanonicalUUID.h"

#include "OrviCore/Drawing/CommentLimits.h"
#include "OrviCore/Support/AtomicFile.h"

#include <QStandardPaths>

#include <fstream>
#include <iterator>

namespace orvi {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view stagingFolder = ".staging";
constexpr size_t maxNameCharacters = 200;
// What the file system takes as one name.
constexpr size_t maxNameBytes = 255;
// The mark by which backup tools know a folder they should leave out.
constexpr std::string_view cacheDirectoryTag = "CACHEDIR.TAG";
constexpr std::string_view cacheDirectoryTagText =
    "Signature: 8a477f597d28d172789f06886806bc55\n"
    "# This folder is tagged by Orvi: backups need not keep it.\n";

std::unexpected<StorageError> failure(std::error_code error) {
    return std::unexpected(StorageError::make(error));
}

StorageError invalidName(std::string_view name) {
    return {StorageError::InvalidName{std::string(name)}};
}

bool validName(std::string_view name) {
    // Every character takes a byte at least, so only a longer name needs counting.
    return !name.empty() && name.size() <= maxNameBytes &&
           (name.size() <= maxNameCharacters ||
            CommentLimits::graphemes(name) <= static_cast<int64_t>(maxNameCharacters)) &&
           name.find('/') == std::string_view::npos && name.find('\\') == std::string_view::npos &&
           name != "." && name != ".." && !name.starts_with('.') && name.find('\0') == std::string_view::npos;
}

std::expected<void, StorageError> createFolder(const fs::path& folder) {
    std::error_code error;
    fs::create_directories(folder, error);
    if (error) {
        return failure(error);
    }
    return {};
}

fs::path appFolder(QStandardPaths::StandardLocation location) {
    return fs::path(QStandardPaths::writableLocation(location).toStdString()) / "Orvi";
}

} // namespace

FileSystem FileSystem::standard() {
    return {[](std::string_view bytes, const fs::path& staged, const fs::path& target) {
        return AtomicFile::write(target, bytes, {staged});
    }};
}

FileStore::FileStore(fs::path durableRoot, fs::path disposableRoot, FileSystem fileSystem)
    : durableRoot_(std::move(durableRoot)), disposableRoot_(std::move(disposableRoot)),
      fileSystem_(std::move(fileSystem)) {}

FileStore FileStore::standard(FileSystem fileSystem) {
    return FileStore(appFolder(QStandardPaths::AppDataLocation), appFolder(QStandardPaths::CacheLocation),
                     std::move(fileSystem));
}

std::string_view FileStore::folderName(Area area) {
    static constexpr std::array<std::string_view, 8> names{
        "media", "photos", "stickers", "stickerLibrary", "drawingStyles", "drafts", "account", "previews"};
    return names[static_cast<size_t>(area)];
}

const fs::path& FileStore::root(Area area) const {
    return area == Area::previews ? disposableRoot_ : durableRoot_;
}

fs::path FileStore::directory(Area area) const {
    return root(area) / folderName(area);
}

std::expected<void, StorageError> FileStore::prepareRoots() const {
    for (const auto* folder : {&durableRoot_, &disposableRoot_}) {
        if (auto created = createFolder(*folder); !created) {
            return created;
        }
        // The app's files are the user's alone.
        std::error_code error;
        if (fs::permissions(*folder, fs::perms::owner_all, error); error) {
            return failure(error);
        }
        const fs::path tag = *folder / cacheDirectoryTag;
        if (fs::exists(tag, error)) {
            continue;
        }
        if (error) {
            return failure(error);
        }
        if (auto written = AtomicFile::write(tag, cacheDirectoryTagText); !written) {
            return failure(written.error());
        }
    }
    return {};
}

void FileStore::clearStaging() const {
    for (const Area area : areas) {
        std::error_code ignored;
        fs::remove_all(directory(area) / stagingFolder, ignored);
    }
}

std::expected<fs::path, StorageError> FileStore::url(std::string_view name, Area area) const {
    if (!validName(name)) {
        return std::unexpected(invalidName(name));
    }
    return directory(area) / fs::path(std::string(name));
}

bool FileStore::exists(std::string_view name, Area area) const {
    const auto file = url(name, area);
    std::error_code ignored;
    return file && fs::exists(*file, ignored);
}

std::expected<std::string, StorageError> FileStore::read(std::string_view name, Area area) const {
    const auto file = url(name, area);
    if (!file) {
        return std::unexpected(file.error());
    }
    std::ifstream in(*file, std::ios::binary);
    if (!in) {
        const int error = errno;
        if (error == ENOENT) {
            return std::unexpected(StorageError{
                StorageError::FileMissing{std::string(folderName(area)) + "/" + std::string(name)}});
        }
        return failure({error, std::generic_category()});
    }
    std::string bytes{std::istreambuf_iterator<char>(in), {}};
    if (in.bad()) {
        return failure({errno, std::generic_category()});
    }
    return bytes;
}

std::expected<void, StorageError> FileStore::write(std::string_view bytes, std::string_view name,
                                                   Area area) const {
    const auto target = url(name, area);
    if (!target) {
        return std::unexpected(target.error());
    }
    const fs::path staging = directory(area) / stagingFolder;
    // A staged file of its own for every write, so that two writes of one name never meet.
    const fs::path staged = staging / newUpperCaseUUID();
    auto written = [&]() -> std::expected<void, StorageError> {
        if (auto ensured = ensureDirectory(area); !ensured) {
            return ensured;
        }
        if (auto created = createFolder(staging); !created) {
            return created;
        }
        if (auto replaced = fileSystem_.write(bytes, staged, *target); !replaced) {
            return failure(replaced.error());
        }
        return {};
    }();
    if (!written) {
        std::error_code ignored;
        fs::remove(staged, ignored);
    }
    return written;
}

std::expected<fs::path, StorageError> FileStore::adopt(const fs::path& source, std::string_view name,
                                                       Area area) const {
    const fs::path staged = directory(area) / stagingFolder / newUpperCaseUUID();
    auto moved = [&]() -> std::expected<fs::path, StorageError> {
        const auto target = url(name, area);
        if (!target) {
            return std::unexpected(target.error());
        }
        if (auto ensured = ensureDirectory(area); !ensured) {
            return std::unexpected(ensured.error());
        }
        if (auto created = createFolder(staged.parent_path()); !created) {
            return std::unexpected(created.error());
        }
        std::error_code error;
        // A rename within the staging folder's file system, whatever file system the source is on.
        fs::copy_file(source, staged, fs::copy_options::overwrite_existing, error);
        if (!error) {
            fs::rename(staged, *target, error);
        }
        if (error) {
            return failure(error);
        }
        return *target;
    }();
    std::error_code ignored;
    fs::remove(staged, ignored);
    fs::remove(source, ignored);
    return moved;
}

std::expected<void, StorageError> FileStore::remove(std::string_view name, Area area) const {
    const auto file = url(name, area);
    if (!file) {
        return std::unexpected(file.error());
    }
    std::error_code error;
    fs::remove(*file, error);
    if (error) {
        return failure(error);
    }
    return {};
}

std::expected<void, StorageError> FileStore::clear(Area area) const {
    std::error_code error;
    fs::remove_all(directory(area), error);
    if (error) {
        return failure(error);
    }
    return {};
}

std::expected<void, StorageError> FileStore::ensureDirectory(Area area) const {
    if (auto prepared = prepareRoots(); !prepared) {
        return prepared;
    }
    return createFolder(directory(area));
}

std::expected<void, std::error_code> FileStore::removeFile(const fs::path& file) const {
    std::error_code error;
    if (!fs::remove(file, error) && !error) {
        return std::unexpected(std::make_error_code(std::errc::no_such_file_or_directory));
    }
    if (error) {
        return std::unexpected(error);
    }
    return {};
}

} // namespace orvi
