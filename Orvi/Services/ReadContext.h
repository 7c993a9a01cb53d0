#pragma once

#include "Orvi/API/APIClient.h"
#include "Orvi/Store/Storage.h"

#include <cstdint>
#include <expected>
#include <functional>

namespace orvi {

// What the repositories share: the API client, the local store, the session generation (which
// moves on every change of session, so that an answer read for one session is never cached for
// another) and the wall clock in milliseconds since 1970. All outlive the repositories.
struct ReadContext {
    APIClient& api;
    Storage& storage;
    std::function<uint64_t()> generation;
    std::function<int64_t()> now;

    // Whether the session that began a read at `startGeneration` is still the signed-in one, so
    // that its answer may go into the store.
    bool sameSession(uint64_t startGeneration) const { return generation() == startGeneration; }
};

// A store write of a server answer that failed: logged, and the answer stands.
void logCacheWriteFailure();

template <class T> void checkCacheWrite(const std::expected<T, StorageError>& written) {
    if (!written) {
        logCacheWriteFailure();
    }
}

} // namespace orvi
