#pragma once

#include "Orvi/API/APIClient.h"
#include "Orvi/Domain/NoteFailure.h"

#include <QCoroTask>

namespace orvi {

// One request of the backend's API, its answer decoded as `T`, its failure classified. It ends
// cancelled at once when `cancellation` is, its reply aborted.
template <class T>
QCoro::Task<NoteResult<T>> backendRequest(APIClient& api, Endpoint endpoint, CancellationToken cancellation) {
    auto answer = co_await api.send<T>(std::move(endpoint), std::move(cancellation));
    if (!answer) {
        co_return std::unexpected(noteFailure(answer.error()));
    }
    co_return NoteResult<T>(std::move(*answer));
}

// The same for an endpoint that first had to be built from a body.
template <class T>
QCoro::Task<NoteResult<T>> backendRequest(APIClient& api, std::expected<Endpoint, APIError> endpoint,
                                          CancellationToken cancellation) {
    if (!endpoint) {
        co_return std::unexpected(noteFailure(endpoint.error()));
    }
    auto built = std::move(*endpoint);
    co_return co_await backendRequest<T>(api, std::move(built), std::move(cancellation));
}

// A request whose answer is not read.
inline QCoro::Task<NoteResult<void>> backendCall(APIClient& api, Endpoint endpoint,
                                                 CancellationToken cancellation) {
    auto answer = co_await api.send(std::move(endpoint), std::move(cancellation));
    if (!answer) {
        co_return std::unexpected(noteFailure(answer.error()));
    }
    co_return NoteResult<void>();
}

inline QCoro::Task<NoteResult<void>> backendCall(APIClient& api, std::expected<Endpoint, APIError> endpoint,
                                                 CancellationToken cancellation) {
    if (!endpoint) {
        co_return std::unexpected(noteFailure(endpoint.error()));
    }
    auto built = std::move(*endpoint);
    co_return co_await backendCall(api, std::move(built), std::move(cancellation));
}

} // namespace orvi
