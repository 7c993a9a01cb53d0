#include "Orvi/Store/SQLite/SQLiteTransaction.h"

#include <sqlite3.h>

namespace orvi {

SQLiteResult<SQLiteTransaction> SQLiteTransaction::begin(SQLiteConnection& connection, Kind kind) {
    if (auto begun = connection.execute(kind == Kind::immediate ? "BEGIN IMMEDIATE" : "BEGIN"); !begun) {
        return std::unexpected(begun.error());
    }
    return SQLiteTransaction(connection);
}

SQLiteTransaction::~SQLiteTransaction() {
    if (connection_ != nullptr) {
        (void)connection_->execute("ROLLBACK");
    }
}

SQLiteResult<void> SQLiteTransaction::commit() {
    SQLiteConnection* connection = std::exchange(connection_, nullptr);
    auto committed = connection->execute("COMMIT");
    // A failed COMMIT can leave the transaction open; it must not stay open with its changes.
    if (!committed && !sqlite3_get_autocommit(connection->handle())) {
        (void)connection->execute("ROLLBACK");
    }
    return committed;
}

} // namespace orvi
