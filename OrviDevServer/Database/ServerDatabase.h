#pragma once

#include "Orvi/Store/SQLite/SQLiteConnection.h"

#include <expected>
#include <filesystem>
#include <string>

namespace orvi::devserver {

// The server's one SQLite file, in WAL mode, its schema brought up to date step by step with the
// file's user_version. The file and those SQLite keeps beside it are readable by their owner alone.
class ServerDatabase {
  public:
    static SQLiteResult<ServerDatabase> open(const std::filesystem::path& file);
    // Makes the data folder, or keeps it, as its owner's alone (it holds the database and the
    // development CA's key); the failure's reason otherwise.
    static std::expected<void, std::string> makeDataFolder(const std::filesystem::path& folder);

    SQLiteConnection& connection() { return connection_; }

  private:
    explicit ServerDatabase(SQLiteConnection connection) : connection_(std::move(connection)) {}
    SQLiteResult<void> migrate();

    SQLiteConnection connection_;
};

} // namespace orvi::devserver
