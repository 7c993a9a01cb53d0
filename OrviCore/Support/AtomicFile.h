#pragma once

#include <expected>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace orvi::AtomicFile {

// A file written piece by piece into a hidden ".<name>.partial" file beside its target, which
// appears at the target, flushed to disk, only on commit. Dropped without a commit, or after a
// failed one, it leaves the old file as it was and removes the partial file.
class Writer {
  public:
    static std::expected<Writer, std::error_code> open(const std::filesystem::path& target);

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
    void discard();

    std::filesystem::path target_;
    std::filesystem::path partial_;
    int descriptor_; // -1 once closed
};

// Replaces `target` in one step with `bytes`, as a Writer does.
std::expected<void, std::error_code> write(const std::filesystem::path& target, std::string_view bytes);

} // namespace orvi::AtomicFile
