#include "Orvi/Store/SQLite/SQLiteTransaction.h"

#include <sqlite3.h>

namespace orvi {

namespace {

// Each run through the connection's kept statements: a store begins and ends a transaction for
// every read and write, and would otherwise parse these texts each time.
SQLiteResult<void> run(SQLiteConnection& connection, std::string_view sql) {
    if (auto ran = connection.run(sql); !ran) {
        return std::unexpected(std::move(ran.error()));
    }
    return {};
}

} // namespace

SQLiteResult<SQLiteTransaction> SQLiteTransaction::begin(SQLiteConnection& connection, Kind kind) {
    if (auto begun = run(connection, kind == Kind::immediate ? "BEGIN IMMEDIATE" : "BEGIN"); !begun) {
        return std::unexpected(begun.error());
    }
    return SQLiteTransaction(connection);
}

SQLiteTransaction::~SQLiteTransaction() {
    if (connection_ != nullptr) {
        (void)run(*connection_, "ROLLBACK");
    }
}

SQLiteResult<void> SQLiteTransaction::commit() {
    SQLiteConnection* connection = std::exchange(connection_, nullptr);
    auto committed = run(*connection, "COMMIT");
    // A failed COMMIT can leave the transaction open; it must not stay open with its changes.
    if (!committed && !sqlite3_get_autocommit(connection->handle())) {
        (void)run(*connection, "ROLLBACK");
    }
    return committed;
}

} // namespace orvi
