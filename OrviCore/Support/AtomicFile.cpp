#include "OrviCore/Support/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace orvi::AtomicFile {

namespace {

std::error_code lastError() {
    return {errno, std::generic_category()};
}

} // namespace

Writer::Writer(std::filesystem::path target, std::filesystem::path partial, int descriptor)
    : target_(std::move(target)), partial_(std::move(partial)), descriptor_(descriptor) {}

Writer::Writer(Writer&& other) noexcept
    : target_(std::move(other.target_)), partial_(std::move(other.partial_)),
      descriptor_(std::exchange(other.descriptor_, -1)) {}

Writer::~Writer() {
    discard();
}

std::expected<Writer, std::error_code> Writer::open(const std::filesystem::path& target) {
    // The one partial file of a target is truncated by each writer that opens it.
    return create(target, target.parent_path() / ("." + target.filename().string() + ".partial"), O_TRUNC,
                  0600);
}

std::expected<Writer, std::error_code> Writer::open(const std::filesystem::path& target,
                                                    const Staging& staging) {
    return create(target, staging.file, O_EXCL,
                  static_cast<mode_t>(staging.permissions & std::filesystem::perms::mask));
}

std::expected<Writer, std::error_code> Writer::create(const std::filesystem::path& target,
                                                      std::filesystem::path partial, int flags, mode_t mode) {
    const int descriptor = ::open(partial.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | flags, mode);
    if (descriptor < 0) {
        return std::unexpected(lastError());
    }
    return Writer(target, std::move(partial), descriptor);
}

void Writer::discard() {
    if (descriptor_ >= 0) {
        ::close(std::exchange(descriptor_, -1));
        ::unlink(partial_.c_str());
    }
}

std::expected<void, std::error_code> Writer::append(std::string_view bytes) {
    if (descriptor_ < 0) {
        return std::unexpected(std::make_error_code(std::errc::bad_file_descriptor));
    }
    while (!bytes.empty()) {
        const ssize_t written = ::write(descriptor_, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return std::unexpected(lastError());
        }
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return {};
}

std::expected<void, std::error_code> Writer::commit() {
    if (descriptor_ < 0) {
        return std::unexpected(std::make_error_code(std::errc::bad_file_descriptor));
    }
    std::expected<void, std::error_code> result;
    if (::fsync(descriptor_) != 0) {
        result = std::unexpected(lastError());
    }
    if (::close(std::exchange(descriptor_, -1)) != 0 && result) {
        result = std::unexpected(lastError());
    }
    if (result && ::rename(partial_.c_str(), target_.c_str()) != 0) {
        result = std::unexpected(lastError());
    }
    if (!result) {
        ::unlink(partial_.c_str());
    }
    return result;
}

namespace {

std::expected<void, std::error_code> writeAll(std::expected<Writer, std::error_code> writer,
                                              std::string_view bytes) {
    if (!writer) {
        return std::unexpected(writer.error());
    }
    if (auto appended = writer->append(bytes); !appended) {
        return appended;
    }
    return writer->commit();
}

} // namespace

std::expected<void, std::error_code> write(const std::filesystem::path& target, std::string_view bytes) {
    return writeAll(Writer::open(target), bytes);
}

std::expected<void, std::error_code> write(const std::filesystem::path& target, std::string_view bytes,
                                           const Staging& staging) {
    return writeAll(Writer::open(target, staging), bytes);
}

} // namespace orvi::AtomicFile
