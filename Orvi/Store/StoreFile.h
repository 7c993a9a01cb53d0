#pragma once

#include "Orvi/Store/SQLite/SQLiteConnection.h"
#include "Orvi/Store/StorageError.h"
#include "Orvi/Store/StoreModel.h"

#include <expected>
#include <filesystem>
#include <functional>
#include <vector>

namespace orvi {

// The database file before any connection serves it. A new store is built under a scratch name and
// renamed into place; an older one is copied, the copy brought one model version forward in one
// transaction and renamed over it, once per version. So the file at the store's path is always a
// whole store of one version, whatever moment a crash picks.
struct StoreFile {
    // Runs on every connection that writes the store, after the store's own settings.
    using ConnectionSetup = std::function<SQLiteResult<void>(SQLiteConnection&)>;

    // The writer's connection to a store of the last of `models` (oldest first) at `file`, its
    // folder created. Scratch files of an earlier, interrupted run are removed first.
    static std::expected<SQLiteConnection, StorageError> open(const std::filesystem::path& file,
                                                              const std::vector<StoreModel>& models,
                                                              const ConnectionSetup& setup);
};

} // namespace orvi
