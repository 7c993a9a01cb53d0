#include "Orvi/Store/Storage.h"

#include "Orvi/Store/SQLite/SQLiteTransaction.h"

#include <QLoggingCategory>

namespace orvi {

namespace {

Q_LOGGING_CATEGORY(storageLog, "app.orvi.storage")

// Enough for the reads that usually run at once.
constexpr size_t keptReaders = 4;

} // namespace

std::expected<std::unique_ptr<Storage>, StorageError> Storage::open(const std::filesystem::path& storeURL,
                                                                    const std::vector<StoreModel>& models,
                                                                    ConnectionSetup setup) {
    auto writer = StoreFile::open(storeURL, models, setup);
    if (!writer) {
        return std::unexpected(writer.error());
    }
    std::vector<std::string> entityNames;
    for (const auto& entity : models.back().entities) {
        entityNames.push_back(entity.name);
    }
    return std::unique_ptr<Storage>(new Storage(storeURL, std::move(entityNames), std::move(*writer)));
}

Storage::Storage(std::filesystem::path storeURL, std::vector<std::string> entityNames,
                 SQLiteConnection writer)
    : storeURL_(std::move(storeURL)), entityNames_(std::move(entityNames)), writer_(std::move(writer)),
      readers_(storeURL_, keptReaders) {
    // As many reads at once as Qt's own pool would run.
    readThreads_.setMaxThreadCount(QThreadPool::globalInstance()->maxThreadCount());
}

// The read threads' pool, on its way out, waits for every read queued or running.
Storage::~Storage() = default;

std::expected<void, StorageError> Storage::runWrite(const WriteBody& body) {
    auto result = [&]() -> std::expected<void, StorageError> {
        auto transaction = SQLiteTransaction::begin(writer_, SQLiteTransaction::Kind::immediate);
        if (!transaction) {
            return std::unexpected(StorageError::make(transaction.error()));
        }
        if (auto done = body(writer_); !done) {
            return done; // the transaction rolls back as it goes
        }
        return converted(transaction->commit());
    }();
    if (!result) {
        qCCritical(storageLog, "Storage write failed: %s", result.error().text().c_str());
    }
    return result;
}

StoreTask<void> Storage::wipe() {
    return write([this](SQLiteConnection& db) -> SQLiteResult<void> {
        for (const auto& name : entityNames_) {
            // Entity names come from the model in code.
            if (auto deleted = db.run("DELETE FROM \"" + name + "\""); !deleted) {
                return std::unexpected(deleted.error());
            }
        }
        return {};
    });
}

} // namespace orvi
