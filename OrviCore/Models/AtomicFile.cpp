#include "OrviCore/Models/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace orvi::AtomicFile {

namespace {

std::error_code lastError() {
    return {errno, std::generic_category()};
}

std::expected<void, std::error_code> writeAll(int descriptor, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return std::unexpected(lastError());
        }
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    if (::fsync(descriptor) != 0) {
        return std::unexpected(lastError());
    }
    return {};
}

} // namespace

std::expected<void, std::error_code> write(const std::filesystem::path& target, std::string_view bytes) {
    const auto partial = target.parent_path() / ("." + target.filename().string() + ".partial");
    const int descriptor = ::open(partial.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (descriptor < 0) {
        return std::unexpected(lastError());
    }
    auto result = writeAll(descriptor, bytes);
    if (::close(descriptor) != 0 && result) {
        result = std::unexpected(lastError());
    }
    if (result && ::rename(partial.c_str(), target.c_str()) != 0) {
        result = std::unexpected(lastError());
    }
    if (!result) {
        ::unlink(partial.c_str());
    }
    return result;
}

} // namespace orvi::AtomicFile
