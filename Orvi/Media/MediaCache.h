#pragma once

#include "Orvi/Store/FileStore.h"

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace orvi {

// The files of media objects, revision parts and previews, each beside a side file ("<name>.sha256")
// with its digest; a file is handed out only once its bytes match that digest, and a file that no
// longer matches is deleted. A verified file is not hashed again while its size and modification
// time stay. Overlays and composites (names ending "-overlay" or "-composite") live in the
// disposable previews area, kept under a bound; everything else in the durable media area. A value:
// copies share the files and the table of verified files. Any thread.
class MediaCache {
  public:
    static constexpr int64_t standardHighWaterBytes = 67108864;
    static constexpr int64_t standardLowWaterBytes = 50331648;

    struct PreviewFile {
        std::string name;
        int64_t size = 0;
        std::filesystem::file_time_type modified{};
    };

    // The file store outlives every copy.
    explicit MediaCache(const FileStore& files, int64_t highWaterBytes = standardHighWaterBytes,
                        int64_t lowWaterBytes = standardLowWaterBytes);

    static FileStore::Area area(std::string_view name);
    static std::string sideFileName(std::string_view name) { return std::string(name) + ".sha256"; }

    // Verified against the digest of its side file; none without one.
    std::optional<std::filesystem::path> verifiedFile(std::string_view name) const;
    std::optional<std::filesystem::path> verify(std::string_view name, std::string_view expectedSHA256) const;
    // Failures are ignored: a file that is not there is fetched again.
    void store(std::string_view bytes, std::string_view name) const;
    // Moves a finished download in under the name, with the expected digest or else its own.
    std::expected<std::filesystem::path, StorageError>
    install(const std::filesystem::path& source, std::string_view name,
            std::optional<std::string> expectedSHA256) const;
    void remove(std::string_view name) const;
    std::vector<PreviewFile> previewFiles() const;
    // Above the high mark, removes the oldest unprotected previews until the low mark; the names
    // removed, in order.
    std::vector<std::string> trim(const std::set<std::string>& protecting) const;

    // The file's digest, read in chunks; none when it cannot be read.
    static std::optional<std::string> digestOf(const std::filesystem::path& file);

  private:
    const FileStore* files_;
    int64_t highWaterBytes_;
    int64_t lowWaterBytes_;
};

} // namespace orvi
