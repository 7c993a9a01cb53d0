#pragma once

#include "Orvi/Store/SQLite/SQLiteConnection.h"

namespace orvi {

// A transaction that rolls back unless it is committed. An immediate one takes the write lock at
// once, so its writes cannot fail later for want of it.
class SQLiteTransaction {
  public:
    enum class Kind { deferred, immediate };

    static SQLiteResult<SQLiteTransaction> begin(SQLiteConnection& connection, Kind kind);

    SQLiteTransaction(SQLiteTransaction&& other) noexcept
        : connection_(std::exchange(other.connection_, nullptr)) {}
    SQLiteTransaction& operator=(SQLiteTransaction&&) = delete;
    ~SQLiteTransaction();

    // Ends the transaction either way; after a failure the changes are rolled back.
    SQLiteResult<void> commit();

  private:
    explicit SQLiteTransaction(SQLiteConnection& connection) : connection_(&connection) {}

    SQLiteConnection* connection_; // none once ended
};

} // namespace orvi
