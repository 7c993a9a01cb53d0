#include "Orvi/Store/ReadConnectionPool.h"

#include "Orvi/Store/SQLite/SQLiteTransaction.h"

namespace orvi {

ReadConnectionPool::ReadConnectionPool(std::filesystem::path file, size_t kept)
    : file_(std::move(file)), kept_(kept) {}

ReadConnectionPool::~ReadConnectionPool() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return running_ == 0; });
}

std::expected<SQLiteConnection, StorageError> ReadConnectionPool::take() {
    {
        std::lock_guard lock(mutex_);
        ++running_;
        if (!connections_.empty()) {
            SQLiteConnection connection = std::move(connections_.back());
            connections_.pop_back();
            return connection;
        }
    }
    auto opened = SQLiteConnection::open(file_, SQLiteConnection::Access::readOnly);
    if (!opened) {
        giveBack(std::nullopt);
        return std::unexpected(StorageError::make(opened.error()));
    }
    return std::move(*opened);
}

void ReadConnectionPool::giveBack(std::optional<SQLiteConnection> connection) {
    {
        std::lock_guard lock(mutex_);
        if (connection && connections_.size() < kept_) {
            connections_.push_back(std::move(*connection));
        }
        --running_;
    }
    idle_.notify_all();
}

std::expected<void, StorageError> ReadConnectionPool::read(const Body& body) {
    auto connection = take();
    if (!connection) {
        return std::unexpected(connection.error());
    }
    std::expected<void, StorageError> result = [&]() -> std::expected<void, StorageError> {
        auto transaction = SQLiteTransaction::begin(*connection, SQLiteTransaction::Kind::deferred);
        if (!transaction) {
            return std::unexpected(StorageError::make(transaction.error()));
        }
        if (auto done = body(*connection); !done) {
            return done;
        }
        return converted(transaction->commit());
    }();
    giveBack(std::move(*connection));
    return result;
}

} // namespace orvi
