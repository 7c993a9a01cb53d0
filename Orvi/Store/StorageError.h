#pragma once

#include <cstdint>
#include <string>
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

    friend bool operator==(const StorageError&, const StorageError&) = default;
};

} // namespace orvi
