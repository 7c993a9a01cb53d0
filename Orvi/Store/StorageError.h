#pragma once

#include "Orvi/Domain/DomainError.h"
#include "Orvi/Store/SQLite/SQLiteError.h"

#include <cstdint>
#include <expected>
#include <string>
#include <system_error>
#include <type_traits>
#include <variant>

namespace orvi {

// The local store's failure; payloads compare field by field.
struct StorageError {
    // One migration step failed for a reason other than a full disk: the 1-based model version the
    // step started from, and the underlying error's domain and code.
    struct MigrationFailed {
        int64_t version = 0;
        std::string reason;
        friend bool operator==(const MigrationFailed&, const MigrationFailed&) = default;
    };
    // A read of a file-area file found no file: the area's folder, a slash and the file name.
    struct FileMissing {
        std::string path;
        friend bool operator==(const FileMissing&, const FileMissing&) = default;
    };
    // A file-area name broke the name rules: the rejected name.
    struct InvalidName {
        std::string name;
        friend bool operator==(const InvalidName&, const InvalidName&) = default;
    };
    // Any other failure: the underlying error's domain and code.
    struct Failed {
        std::string reason;
        friend bool operator==(const Failed&, const Failed&) = default;
    };
    struct DiskFull {
        friend bool operator==(DiskFull, DiskFull) = default;
    };
    struct UnknownModelVersion {
        friend bool operator==(UnknownModelVersion, UnknownModelVersion) = default;
    };
    using Case =
        std::variant<MigrationFailed, FileMissing, InvalidName, Failed, DiskFull, UnknownModelVersion>;

    Case value;

    static StorageError diskFull() { return {DiskFull{}}; }
    static StorageError failed(std::string reason) { return {Failed{std::move(reason)}}; }
    static StorageError make(const StorageError& error) { return error; }
    // A full database, or an I/O failure because the disk is full, is `diskFull`; any other is
    // failed("SQLite <primary code>").
    static StorageError make(const SQLiteError& error);
    // ENOSPC is `diskFull`; any other is failed("POSIX <errno>").
    static StorageError make(std::error_code error);

    // For the log: the case and its payload.
    std::string text() const;

    friend bool operator==(const StorageError&, const StorageError&) = default;
};

// Every failure of the store is the domain's storage failure.
inline std::optional<DomainError> domainErrorOf(const StorageError&) {
    return DomainError::storage();
}

// The result with its failure, of whatever kind, converted to a StorageError.
template <class T, class Failure> std::expected<T, StorageError> converted(std::expected<T, Failure> result) {
    if (!result) {
        return std::unexpected(StorageError::make(result.error()));
    }
    if constexpr (std::is_void_v<T>) {
        return {};
    } else {
        return std::move(*result);
    }
}

} // namespace orvi
