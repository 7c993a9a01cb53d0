#pragma once

#include "Orvi/Store/SQLite/SQLiteConnection.h"
#include "Orvi/Store/StorageError.h"

#include <condition_variable>
#include <cstddef>
#include <expected>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

namespace orvi {

// Read-only connections to one database, opened as reads need them and kept for the next. Each read
// runs in a transaction of its own, so it sees every write committed before it began and nothing
// of a write still under way.
class ReadConnectionPool {
  public:
    using Body = std::function<std::expected<void, StorageError>(SQLiteConnection&)>;

    ReadConnectionPool(std::filesystem::path file, size_t kept);
    // Waits for the reads still running.
    ~ReadConnectionPool();
    ReadConnectionPool(const ReadConnectionPool&) = delete;
    ReadConnectionPool& operator=(const ReadConnectionPool&) = delete;

    std::expected<void, StorageError> read(const Body& body);

  private:
    std::expected<SQLiteConnection, StorageError> take();
    void giveBack(std::optional<SQLiteConnection> connection);

    const std::filesystem::path file_;
    const size_t kept_;
    std::mutex mutex_;
    std::condition_variable idle_;
    std::vector<SQLiteConnection> connections_;
    size_t running_ = 0;
};

} // namespace orvi
