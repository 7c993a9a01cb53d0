#pragma once

#include "Orvi/Store/SQLite/SQLiteConnection.h"

#include <filesystem>

namespace orvi::devserver {

// The server's one SQLite file, in WAL mode, its schema brought up to date step by step with the
// file's user_version.
class ServerDatabase {
  public:
    static SQLiteResult<ServerDatabase> open(const std::filesystem::path& file);

    SQLiteConnection& connection() { return connection_; }

  private:
    explicit ServerDatabase(SQLiteConnection connection) : connection_(std::move(connection)) {}
    SQLiteResult<void> migrate();

    SQLiteConnection connection_;
};

} // namespace orvi::devserver
