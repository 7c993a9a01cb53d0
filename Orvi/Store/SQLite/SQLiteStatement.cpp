#include "Orvi/Store/SQLite/SQLiteStatement.h"

#include "Orvi/Store/SQLite/SQLiteConnection.h"

#include <sqlite3.h>

#include <utility>

namespace orvi {

namespace {

sqlite3_destructor_type lifetime(SQLiteStatement::Bytes bytes) {
    return bytes == SQLiteStatement::Bytes::borrowed ? SQLITE_STATIC : SQLITE_TRANSIENT;
}

} // namespace

SQLiteStatement::SQLiteStatement(sqlite3_stmt* statement) : statement_(statement) {}

SQLiteStatement::SQLiteStatement(SQLiteStatement&& other) noexcept
    : statement_(std::exchange(other.statement_, nullptr)) {}

SQLiteStatement& SQLiteStatement::operator=(SQLiteStatement&& other) noexcept {
    if (this != &other) {
        sqlite3_finalize(statement_);
        statement_ = std::exchange(other.statement_, nullptr);
    }
    return *this;
}

SQLiteStatement::~SQLiteStatement() {
    sqlite3_finalize(statement_);
}

SQLiteError SQLiteStatement::failure(int code) const {
    return SQLiteConnection::failure(sqlite3_db_handle(statement_), code);
}

SQLiteResult<void> SQLiteStatement::check(int code) const {
    if (code != SQLITE_OK) {
        return std::unexpected(failure(code));
    }
    return {};
}

SQLiteResult<void> SQLiteStatement::bind(int index, int64_t value, Bytes) {
    return check(sqlite3_bind_int64(statement_, index, value));
}

SQLiteResult<void> SQLiteStatement::bind(int index, std::string_view text, Bytes bytes) {
    // A non-null pointer even for the empty text, which would otherwise bind NULL.
    return check(sqlite3_bind_text64(statement_, index, text.empty() ? "" : text.data(), text.size(),
                                     lifetime(bytes), SQLITE_UTF8));
}

SQLiteResult<void> SQLiteStatement::bind(int index, SQLiteBlob blob, Bytes bytes) {
    // Likewise the empty blob, which a null pointer would bind as NULL.
    if (blob.bytes.empty()) {
        return check(sqlite3_bind_zeroblob(statement_, index, 0));
    }
    return check(
        sqlite3_bind_blob64(statement_, index, blob.bytes.data(), blob.bytes.size(), lifetime(bytes)));
}

SQLiteResult<void> SQLiteStatement::bind(int index, std::nullopt_t, Bytes) {
    return check(sqlite3_bind_null(statement_, index));
}

SQLiteResult<bool> SQLiteStatement::step() {
    const int code = sqlite3_step(statement_);
    if (code == SQLITE_ROW) {
        return true;
    }
    if (code == SQLITE_DONE) {
        return false;
    }
    return std::unexpected(failure(code));
}

SQLiteResult<void> SQLiteStatement::run() {
    for (;;) {
        auto row = step();
        if (!row) {
            return std::unexpected(row.error());
        }
        if (!*row) {
            return {};
        }
    }
}

void SQLiteStatement::reset() {
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
}

std::optional<int64_t> SQLiteStatement::integer(int column) const {
    if (sqlite3_column_type(statement_, column) != SQLITE_INTEGER) {
        return std::nullopt;
    }
    return sqlite3_column_int64(statement_, column);
}

std::optional<bool> SQLiteStatement::boolean(int column) const {
    const auto value = integer(column);
    if (!value || (*value != 0 && *value != 1)) {
        return std::nullopt;
    }
    return *value == 1;
}

std::optional<std::string> SQLiteStatement::text(int column) const {
    if (sqlite3_column_type(statement_, column) != SQLITE_TEXT) {
        return std::nullopt;
    }
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
    return std::string(bytes, static_cast<size_t>(sqlite3_column_bytes(statement_, column)));
}

std::optional<std::string> SQLiteStatement::blob(int column) const {
    auto bytes = blobBytes(column);
    return bytes ? std::optional<std::string>(*bytes) : std::nullopt;
}

std::optional<std::string_view> SQLiteStatement::blobBytes(int column) const {
    if (sqlite3_column_type(statement_, column) != SQLITE_BLOB) {
        return std::nullopt;
    }
    const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement_, column));
    const auto size = static_cast<size_t>(sqlite3_column_bytes(statement_, column));
    // An empty blob has no pointer.
    return size == 0 ? std::string_view() : std::string_view(bytes, size);
}

bool SQLiteStatement::isNull(int column) const {
    return sqlite3_column_type(statement_, column) == SQLITE_NULL;
}

} // namespace orvi
