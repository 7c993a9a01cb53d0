#pragma once

#include "Orvi/API/APIClient.h"
#include "Orvi/API/BackendRequest.h"
#include "Orvi/Store/Storage.h"

#include <QCoroTask>

#include <cstdint>
#include <expected>
#include <functional>
#include <type_traits>

namespace orvi {

// What the repositories share: the API client, the local store, the session generation (which
// moves on every change of session, so that an answer read for one session is never cached for
// another), the wall clock in milliseconds since 1970, and the token of the scope that owns the
// repositories' work (cancelled, every request of theirs ends at once). All outlive the repositories.
struct ReadContext {
    APIClient& api;
    Storage& storage;
    std::function<uint64_t()> generation;
    std::function<int64_t()> now;
    CancellationToken cancellation;

    // Whether the session that began a read at `startGeneration` is still the signed-in one, so
    // that its answer may go into the store.
    bool sameSession(uint64_t startGeneration) const { return generation() == startGeneration; }

    // A read written through to the store: the answer to `endpoint`, decoded as `Body` and mapped
    // by `map`, is handed to `store` with the time it arrived, unless the session changed while it
    // was out. The answer is given either way; a failed request is passed on as it failed. Pass
    // `map` and `store` as named values moved in.
    template <class Body, class Map, class Store>
    QCoro::Task<NoteResult<std::invoke_result_t<Map&, const Body&>>> cachedRead(Endpoint endpoint, Map map,
                                                                                Store store) const;
};

// A store write of a server answer that failed: logged, and the answer stands.
void logCacheWriteFailure();

template <class T> void checkCacheWrite(const std::expected<T, StorageError>& written) {
    if (!written) {
        logCacheWriteFailure();
    }
}

template <class Body, class Map, class Store>
QCoro::Task<NoteResult<std::invoke_result_t<Map&, const Body&>>>
ReadContext::cachedRead(Endpoint endpoint, Map map, Store store) const {
    using Value = std::invoke_result_t<Map&, const Body&>;
    const uint64_t start = generation();
    auto answer = co_await backendRequest<Body>(api, std::move(endpoint), cancellation);
    if (!answer) {
        co_return std::unexpected(answer.error());
    }
    Value value = map(*answer);
    const int64_t at = now();
    if (sameSession(start)) {
        auto stored = co_await store(value, at);
        checkCacheWrite(stored);
    }
    co_return NoteResult<Value>(std::move(value));
}

} // namespace orvi
