#include "Orvi/Store/StorageError.h"

#include <sqlite3.h>

#include <cerrno>

namespace orvi {

StorageError StorageError::make(const SQLiteError& error) {
    const int primary = error.primaryCode();
    if (primary == SQLITE_FULL || (primary == SQLITE_IOERR && error.systemErrno == ENOSPC)) {
        return diskFull();
    }
    return failed("SQLite " + std::to_string(primary));
}

StorageError StorageError::make(std::error_code error) {
    if (error == std::errc::no_space_on_device) {
        return diskFull();
    }
    return failed("POSIX " + std::to_string(error.value()));
}

std::string StorageError::text() const {
    struct Describe {
        std::string operator()(const MigrationFailed& failure) const {
            return "migrationFailed(" + std::to_string(failure.version) + ", " + failure.reason + ")";
        }
        std::string operator()(const FileMissing& missing) const {
            return "fileMissing(" + missing.path + ")";
        }
        std::string operator()(const InvalidName& invalid) const {
            return "invalidName(" + invalid.name + ")";
        }
        std::string operator()(const Failed& failure) const { return "failed(" + failure.reason + ")"; }
        std::string operator()(DiskFull) const { return "diskFull"; }
        std::string operator()(UnknownModelVersion) const { return "unknownModelVersion"; }
    };
    return std::visit(Describe{}, value);
}

} // namespace orvi
