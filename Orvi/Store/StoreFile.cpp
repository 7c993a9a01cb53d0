#include "Orvi/Store/StoreFile.h"

#include "Orvi/Domain/CanonicalUUID.h"
#include "Orvi/Store/SQLite/SQLiteTransaction.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>

namespace orvi {

namespace {

namespace fs = std::filesystem;
constexpr std::string_view scratchPrefix = ".migrating-";

std::unexpected<StorageError> failed(std::error_code error) {
    return std::unexpected(StorageError::make(error));
}

fs::path scratchBeside(const fs::path& file) {
    const auto uuid = newUpperCaseUUID();
    return file.parent_path() / (std::string(scratchPrefix) + uuid + "-" + file.filename().string());
}

fs::path sidecar(const fs::path& file, std::string_view suffix) {
    return fs::path(file.string() + std::string(suffix));
}

// Every file of the folder whose name marks it as scratch, with its journals; errors are ignored.
void removeLeftovers(const fs::path& folder) {
    std::error_code ignored;
    std::vector<fs::path> leftovers;
    for (fs::directory_iterator entry(folder, ignored), end; !ignored && entry != end;
         entry.increment(ignored)) {
        if (entry->path().filename().string().starts_with(scratchPrefix)) {
            leftovers.push_back(entry->path());
        }
    }
    for (const auto& leftover : leftovers) {
        fs::remove_all(leftover, ignored);
    }
}

// Flushes a file, or a folder with the names it holds, to the disk.
std::expected<void, StorageError> flush(const fs::path& path) {
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        return failed({errno, std::generic_category()});
    }
    const int synced = ::fsync(descriptor);
    const int error = errno;
    ::close(descriptor);
    if (synced != 0) {
        return failed({error, std::generic_category()});
    }
    return {};
}

std::expected<void, StorageError> renameInto(const fs::path& scratch, const fs::path& file) {
    std::error_code error;
    fs::rename(scratch, file, error);
    if (error) {
        return failed(error);
    }
    return {};
}

// A connection that writes the scratch file, readable by the user alone.
std::expected<SQLiteConnection, StorageError> openScratch(const fs::path& scratch,
                                                          const StoreFile::ConnectionSetup& setup) {
    auto connection = converted(SQLiteConnection::open(scratch, SQLiteConnection::Access::readWriteCreate));
    if (!connection) {
        return connection;
    }
    if (::chmod(scratch.c_str(), S_IRUSR | S_IWUSR) != 0) {
        return std::unexpected(StorageError::make(std::error_code(errno, std::generic_category())));
    }
    // A scratch file needs neither a journal nor flushes of its own: a failure or a crash discards
    // it, and it is flushed once, whole, before it takes the store's name.
    if (auto journal = converted(connection->execute("PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF"));
        !journal) {
        return std::unexpected(journal.error());
    }
    if (setup) {
        if (auto done = converted(setup(*connection)); !done) {
            return std::unexpected(done.error());
        }
    }
    return connection;
}

// Runs the statements and sets the version in one transaction, then closes the scratch file's
// connection and flushes the file.
std::expected<void, StorageError> applyAndClose(SQLiteConnection& connection, const fs::path& scratch,
                                                const std::vector<std::string>& statements, int64_t version) {
    auto transaction = converted(SQLiteTransaction::begin(connection, SQLiteTransaction::Kind::immediate));
    if (!transaction) {
        return std::unexpected(transaction.error());
    }
    for (const auto& statement : statements) {
        if (auto done = converted(connection.execute(statement)); !done) {
            return done;
        }
    }
    // The version is a number of the model in code, not a value from outside.
    if (auto done = converted(connection.execute("PRAGMA user_version = " + std::to_string(version)));
        !done) {
        return done;
    }
    if (auto done = converted(transaction->commit()); !done) {
        return done;
    }
    if (auto closed = converted(connection.close()); !closed) {
        return closed;
    }
    return flush(scratch);
}

std::expected<void, StorageError> createFresh(const fs::path& file, const StoreModel& model,
                                              const StoreFile::ConnectionSetup& setup) {
    const fs::path scratch = scratchBeside(file);
    auto built = [&]() -> std::expected<void, StorageError> {
        auto connection = openScratch(scratch, setup);
        if (!connection) {
            return std::unexpected(connection.error());
        }
        if (auto done = applyAndClose(*connection, scratch, model.createStatements(), model.version); !done) {
            return done;
        }
        return renameInto(scratch, file);
    }();
    if (!built) {
        removeLeftovers(file.parent_path());
    }
    return built;
}

// The index of the model whose version the store records.
std::expected<size_t, StorageError> versionIndex(SQLiteConnection& connection,
                                                 const std::vector<StoreModel>& models) {
    auto version = converted(connection.integer("PRAGMA user_version"));
    if (!version) {
        return std::unexpected(version.error());
    }
    for (size_t index = models.size(); index-- > 0;) {
        if (version->has_value() && models[index].version == **version) {
            return index;
        }
    }
    return std::unexpected(StorageError{StorageError::UnknownModelVersion{}});
}

std::expected<SQLiteConnection, StorageError> openStore(const fs::path& file) {
    return converted(SQLiteConnection::open(file, SQLiteConnection::Access::readWrite));
}

std::expected<void, StorageError> migrateOnce(const fs::path& file, const StoreModel& from,
                                              const StoreModel& to, const fs::path& scratch,
                                              const StoreFile::ConnectionSetup& setup) {
    const auto statements = to.statementsFrom(from);
    if (!statements) {
        return std::unexpected(StorageError::failed("SQLite " + std::to_string(SQLITE_SCHEMA)));
    }
    auto copy = openScratch(scratch, setup);
    if (!copy) {
        return std::unexpected(copy.error());
    }
    {
        auto source = openStore(file);
        if (!source) {
            return std::unexpected(source.error());
        }
        if (auto copied = converted(source->copyInto(*copy)); !copied) {
            return copied;
        }
        // Closing the last connection checkpoints the log into the file and removes it.
        if (auto closed = converted(source->close()); !closed) {
            return closed;
        }
    }
    // A log left beside the store would be replayed into the migrated file that takes its name.
    for (const auto suffix : {"-wal", "-shm"}) {
        if (fs::exists(sidecar(file, suffix))) {
            return std::unexpected(StorageError::failed("SQLite " + std::to_string(SQLITE_BUSY)));
        }
    }
    if (auto done = applyAndClose(*copy, scratch, *statements, to.version); !done) {
        return done;
    }
    return renameInto(scratch, file);
}

// One step, or the reason it failed: a full disk as such, anything else as a failed migration from
// the version it started at.
std::expected<void, StorageError> migrateStep(const fs::path& file, const StoreModel& from,
                                              const StoreModel& to, const StoreFile::ConnectionSetup& setup) {
    auto stepped = migrateOnce(file, from, to, scratchBeside(file), setup);
    removeLeftovers(file.parent_path());
    if (stepped || std::holds_alternative<StorageError::DiskFull>(stepped.error().value)) {
        return stepped;
    }
    const auto* failure = std::get_if<StorageError::Failed>(&stepped.error().value);
    return std::unexpected(StorageError{StorageError::MigrationFailed{
        from.version, failure != nullptr ? failure->reason : stepped.error().text()}});
}

// Write-ahead logging, and a commit is on disk when it returns.
std::expected<SQLiteConnection, StorageError> asWriter(SQLiteConnection connection,
                                                       const StoreFile::ConnectionSetup& setup) {
    if (auto done = converted(connection.execute("PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL"));
        !done) {
        return std::unexpected(done.error());
    }
    if (setup) {
        if (auto done = converted(setup(connection)); !done) {
            return std::unexpected(done.error());
        }
    }
    return connection;
}

} // namespace

std::expected<SQLiteConnection, StorageError>
StoreFile::open(const fs::path& file, const std::vector<StoreModel>& models, const ConnectionSetup& setup) {
    if (models.empty()) {
        return std::unexpected(StorageError{StorageError::UnknownModelVersion{}});
    }
    const fs::path folder = file.parent_path();
    std::error_code error;
    if (fs::create_directories(folder, error); error) {
        return failed(error);
    }
    // The store's folder is the user's alone.
    if (fs::permissions(folder, fs::perms::owner_all, error); error) {
        return failed(error);
    }
    removeLeftovers(folder);
    if (!fs::exists(file, error)) {
        if (error) {
            return failed(error);
        }
        if (auto created = createFresh(file, models.back(), setup); !created) {
            return std::unexpected(created.error());
        }
        // The new name must last before anything is written beside it.
        if (auto flushed = flush(folder); !flushed) {
            return std::unexpected(flushed.error());
        }
    }
    auto connection = openStore(file);
    if (!connection) {
        return connection;
    }
    const auto found = versionIndex(*connection, models);
    if (!found) {
        return std::unexpected(found.error());
    }
    if (*found + 1 == models.size()) {
        return asWriter(std::move(*connection), setup);
    }
    // Every step works on a copy; the store itself is only ever replaced whole.
    (void)connection->close();
    for (size_t index = *found; index + 1 < models.size(); ++index) {
        if (auto stepped = migrateStep(file, models[index], models[index + 1], setup); !stepped) {
            return std::unexpected(stepped.error());
        }
    }
    // A log written beside a rename that did not last would be replayed into the older file.
    if (auto flushed = flush(folder); !flushed) {
        return std::unexpected(flushed.error());
    }
    auto migrated = openStore(file);
    if (!migrated) {
        return migrated;
    }
    return asWriter(std::move(*migrated), setup);
}

} // namespace orvi
