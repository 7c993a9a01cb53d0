#pragma once

#include "Orvi/Store/FileStore.h"
#include "Orvi/Store/Storage.h"

#include <QCoroTask>

#include <expected>
#include <memory>

namespace orvi {

// Wipes what this installation keeps of an account.
class LocalDataReset {
  public:
    virtual ~LocalDataReset() = default;
    virtual QCoro::Task<std::expected<void, StorageError>> wipeLocalData() = 0;
};

// Every row of the local database, then every file area but the account's (the session file and the
// sign-out marker live there), in a fixed order; the first failure stops the wipe.
class StoredDataReset : public LocalDataReset {
  public:
    // `storage` is absent when the local database could not be opened: only the files are wiped.
    StoredDataReset(std::shared_ptr<Storage> storage, FileStore files)
        : storage_(std::move(storage)), files_(std::move(files)) {}
    QCoro::Task<std::expected<void, StorageError>> wipeLocalData() override;

  private:
    std::shared_ptr<Storage> storage_;
    FileStore files_;
};

} // namespace orvi
