#pragma once

#include <sys/types.h>

#include <expected>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace orvi::AtomicFile {

// Where a file is written before it replaces its target: a path on the target's file system and
// the permissions it is made with. Without one, a hidden ".<name>.partial" file beside the target,
// readable by its owner alone; a staged file of its own name is made only when no file of that
// name exists, so that two writers never share one.
struct Staging {
    std::filesystem::path file;
    std::filesystem::perms permissions =
        std::filesystem::perms::owner_read | std::filesystem::perms::owner_write;
};

// A file written piece by piece into its staged file, which appears at the target, flushed to disk,
// only on commit. Dropped without a commit, or after a failed one, it leaves the old file as it was
// and removes the staged file.
class Writer {
  public:
    static std::expected<Writer, std::error_code> open(const std::filesystem::path& target);
    static std::expected<Writer, std::error_code> open(const std::filesystem::path& target,
                                                       const Staging& staging);

    Writer(Writer&& other) noexcept;
    Writer& operator=(Writer&&) = delete;
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;
    ~Writer();

    std::expected<void, std::error_code> append(std::string_view bytes);
    // Flushes, closes and renames over the target; the writer is spent either way.
    std::expected<void, std::error_code> commit();

  private:
    Writer(std::filesystem::path target, std::filesystem::path partial, int descriptor);
    static std::expected<Writer, std::error_code>
    create(const std::filesystem::path& target, std::filesystem::path partial, int flags, mode_t mode);
    void discard();

    std::filesystem::path target_;
    std::filesystem::path partial_;
    int descriptor_; // -1 once closed
};

// Replaces `target` in one step with `bytes`, as a Writer does.
std::expected<void, std::error_code> write(const std::filesystem::path& target, std::string_view bytes);
std::expected<void, std::error_code> write(const std::filesystem::path& target, std::string_view bytes,
                                           const Staging& staging);

} // namespace orvi::AtomicFile
