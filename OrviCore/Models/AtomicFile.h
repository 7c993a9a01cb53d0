#pragma once

#include <expected>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace orvi::AtomicFile {

// Replaces `target` in one step: the bytes go to a hidden ".<name>.partial" file beside it, are
// flushed to disk, and the file is renamed over the target. On failure the old file stays as it was
// and the partial file is removed.
std::expected<void, std::error_code> write(const std::filesystem::path& target, std::string_view bytes);

} // namespace orvi::AtomicFile
