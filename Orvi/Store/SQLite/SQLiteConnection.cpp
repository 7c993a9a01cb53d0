#include "Orvi/Store/SQLite/SQLiteConnection.h"

#include <sqlite3.h>

#include <utility>

namespace orvi {

SQLiteRows::~SQLiteRows() {
    if (statement_ != nullptr) {
        statement_->reset();
    }
}

SQLiteError SQLiteConnection::failure(sqlite3* database, int code) {
    if (database == nullptr) {
        return {code, 0, sqlite3_errstr(code)};
    }
    const int extended = sqlite3_extended_errcode(database);
    // The connection's last error belongs to this failure only when their primary codes agree.
    const int reported = (extended & 0xff) == (code & 0xff) ? extended : code;
    return {reported, sqlite3_system_errno(database), sqlite3_errmsg(database)};
}

SQLiteResult<SQLiteConnection> SQLiteConnection::open(const std::filesystem::path& file, Access access) {
    // Each connection is used by one thread at a time, so SQLite's own locking is not needed.
    int flags = SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE;
    switch (access) {
    case Access::readOnly:
        flags |= SQLITE_OPEN_READONLY;
        break;
    case Access::readWrite:
        flags |= SQLITE_OPEN_READWRITE;
        break;
    case Access::readWriteCreate:
        flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
        break;
    }
    sqlite3* database = nullptr;
    const int code = sqlite3_open_v2(file.c_str(), &database, flags, nullptr);
    if (code != SQLITE_OK) {
        SQLiteError error = failure(database, code);
        sqlite3_close_v2(database);
        return std::unexpected(std::move(error));
    }
    // Connections of one file meet: a reader opening while the writer checkpoints, or two writers.
    // Waiting a moment for the other is what either wants; failing at once lost work under load.
    sqlite3_busy_timeout(database, int(busyPatience.count()));
    return SQLiteConnection(database);
}

SQLiteConnection::SQLiteConnection(SQLiteConnection&& other) noexcept
    : database_(std::exchange(other.database_, nullptr)), statements_(std::move(other.statements_)) {}

SQLiteConnection::~SQLiteConnection() {
    (void)close();
}

SQLiteResult<void> SQLiteConnection::close() {
    statements_.clear();
    if (database_ == nullptr) {
        return {};
    }
    const int code = sqlite3_close(database_);
    if (code != SQLITE_OK) {
        SQLiteError error = failure(database_, code);
        sqlite3_close_v2(std::exchange(database_, nullptr));
        return std::unexpected(std::move(error));
    }
    database_ = nullptr;
    return {};
}

SQLiteResult<void> SQLiteConnection::execute(std::string_view sql) {
    const std::string text(sql);
    const int code = sqlite3_exec(database_, text.c_str(), nullptr, nullptr, nullptr);
    if (code != SQLITE_OK) {
        return std::unexpected(failure(database_, code));
    }
    return {};
}

SQLiteResult<SQLiteStatement> SQLiteConnection::prepare(std::string_view sql) {
    sqlite3_stmt* statement = nullptr;
    const int code = sqlite3_prepare_v3(database_, sql.data(), static_cast<int>(sql.size()),
                                        SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
    if (code != SQLITE_OK) {
        return std::unexpected(failure(database_, code));
    }
    return SQLiteStatement(statement);
}

SQLiteResult<SQLiteStatement*> SQLiteConnection::kept(std::string_view sql) {
    auto found = statements_.find(sql);
    if (found == statements_.end()) {
        auto statement = prepare(sql);
        if (!statement) {
            return std::unexpected(statement.error());
        }
        found =
            statements_.emplace(std::string(sql), std::make_unique<SQLiteStatement>(std::move(*statement)))
                .first;
    }
    return found->second.get();
}

int64_t SQLiteConnection::changes() const {
    return sqlite3_changes64(database_);
}

SQLiteResult<void> SQLiteConnection::copyInto(SQLiteConnection& destination) {
    sqlite3_backup* backup = sqlite3_backup_init(destination.database_, "main", database_, "main");
    if (backup == nullptr) {
        return std::unexpected(failure(destination.database_, sqlite3_errcode(destination.database_)));
    }
    const int stepped = sqlite3_backup_step(backup, -1);
    const int finished = sqlite3_backup_finish(backup);
    if (stepped != SQLITE_DONE) {
        return std::unexpected(failure(destination.database_, stepped));
    }
    if (finished != SQLITE_OK) {
        return std::unexpected(failure(destination.database_, finished));
    }
    return {};
}

} // namespace orvi
