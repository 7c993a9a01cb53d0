#pragma once

#include "Orvi/Domain/CancellationError.h"
#include "Orvi/Domain/DomainError.h"
#include "OrviCore/Json/Json.h"

#include <QNetworkReply>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace orvi {

// The one failure of every API call and transfer.
struct APIError {
    // The server answered outside 200 to 299, or the request was refused before sending; `code`
    // is the server's error code when its error body named one. The domain reports the same answer.
    using Service = DomainError::Service;
    struct Offline {
        friend bool operator==(Offline, Offline) = default;
    };
    struct Malformed {
        friend bool operator==(Malformed, Malformed) = default;
    };
    struct Cancelled {
        friend bool operator==(Cancelled, Cancelled) = default;
    };
    struct SessionChanged {
        friend bool operator==(SessionChanged, SessionChanged) = default;
    };
    struct Unknown {
        friend bool operator==(Unknown, Unknown) = default;
    };
    using Case = std::variant<Service, Offline, Malformed, Cancelled, SessionChanged, Unknown>;

    Case value;

    static APIError service(int64_t status, std::optional<std::string> code = std::nullopt) {
        return {Service{status, std::move(code)}};
    }
    static APIError offline() { return {Offline{}}; }
    static APIError malformed() { return {Malformed{}}; }
    static APIError cancelled() { return {Cancelled{}}; }
    static APIError sessionChanged() { return {SessionChanged{}}; }
    static APIError unknown() { return {Unknown{}}; }

    // The classifier of every failure met on the way to the server and back.
    static APIError make(const APIError& failure) { return failure; }
    static APIError make(const CancellationError&) { return cancelled(); }
    // A body that does not decode.
    static APIError make(const json::Error&) { return malformed(); }
    // A transfer's own failure; the transport has already turned the aborts it made itself into
    // the failure they stand for, so a cancellation here is the caller's.
    static APIError make(QNetworkReply::NetworkError failure);
    // Anything else is a failure nobody foresaw.
    template <class Failure> static APIError make(const Failure&) { return unknown(); }

    friend bool operator==(const APIError&, const APIError&) = default;
};

// What an API failure is to the domain; none for a cancellation or a session that changed.
std::optional<DomainError> domainErrorOf(const APIError& failure);

namespace api {

// The server's error code in a failed answer's body {"error":{"code":"..."}}; none for a body of
// more than 4096 bytes or of any other shape.
std::optional<std::string> errorCode(std::string_view body);

} // namespace api

} // namespace orvi
