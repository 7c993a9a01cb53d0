#pragma once

#include "Orvi/API/APIClient.h"
#include "Orvi/API/WeakAPIClient.h"
#include "Orvi/Concurrency/TaskBridges.h"
#include "Orvi/Live/LiveSignalingFailure.h"
#include "OrviCore/Live/LiveSignaling.h"

#include <QCoroTask>

#include <type_traits>

// One request of the live backend, as the live links await it: sent by the API client on the main
// thread, its answer decoded and every failure turned into a LiveSignalingError. A request that
// reaches the main thread after the client or the scope of its calls has gone ends cancelled, unsent.
namespace orvi::liveRequest {

// The answer of a request whose body is not read.
struct Unread {};

template <class Answer>
QCoro::Task<SignalingResult<Answer>> sendOnMain(const WeakAPIClient& client, Endpoint endpoint,
                                                CancellationToken cancellation) {
    APIClient* api = client.get();
    if (!api) {
        co_return std::unexpected(liveSignalingError(APIError::cancelled()));
    }
    if constexpr (std::is_same_v<Answer, Unread>) {
        auto answer = co_await api->send(std::move(endpoint), std::move(cancellation));
        if (!answer) {
            co_return std::unexpected(liveSignalingError(answer.error()));
        }
        co_return Unread{};
    } else {
        auto answer = co_await api->send<Answer>(std::move(endpoint), std::move(cancellation));
        if (!answer) {
            co_return std::unexpected(liveSignalingError(answer.error()));
        }
        co_return std::move(*answer);
    }
}

// Sent in `calls`, whose end cancels it; a request asked for once that has ended is not sent.
template <class Answer>
Task<SignalingResult<Answer>> send(WeakAPIClient api, MainThreadScope calls,
                                   std::expected<Endpoint, APIError> endpoint) {
    if (!endpoint) {
        co_return std::unexpected(liveSignalingError(endpoint.error()));
    }
    bridge::MainThreadCall<SignalingResult<Answer>> call =
        [api, built = std::move(*endpoint)](const CancellationToken& cancellation) {
            return sendOnMain<Answer>(api, built, cancellation);
        };
    auto answer = co_await onMainThread<SignalingResult<Answer>>(calls, std::move(call));
    if (!answer) {
        co_return std::unexpected(liveSignalingError(APIError::cancelled()));
    }
    co_return std::move(*answer);
}

// What an operation answers when its identifier is refused before anything is sent.
inline const LiveSignalingError refusedUnsent{LiveSignalingError::Other{}};

} // namespace orvi::liveRequest
