#pragma once

#include "Orvi/Domain/CancellationError.h"

#include <QNetworkReply>

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace orvi {

// The one failure the app's repositories, services and screen models report upward. Screens pick
// their messages from the case.
struct DomainError {
    // The backend answered with a failure: the HTTP status and the server's code, when it sent one.
    struct Service {
        int64_t status = 0;
        std::optional<std::string> code;
        friend bool operator==(const Service&, const Service&) = default;
    };
    struct Offline {
        friend bool operator==(Offline, Offline) = default;
    };
    struct Storage {
        friend bool operator==(Storage, Storage) = default;
    };
    struct Malformed {
        friend bool operator==(Malformed, Malformed) = default;
    };
    struct Unknown {
        friend bool operator==(Unknown, Unknown) = default;
    };
    using Case = std::variant<Service, Offline, Storage, Malformed, Unknown>;

    Case value;

    static DomainError service(int64_t status, std::optional<std::string> code = std::nullopt) {
        return {Service{status, std::move(code)}};
    }
    static DomainError offline() { return {Offline{}}; }
    static DomainError storage() { return {Storage{}}; }
    static DomainError malformed() { return {Malformed{}}; }
    static DomainError unknown() { return {Unknown{}}; }

    // The classifier every failure crossing into the domain goes through; none means the operation
    // was cancelled and is to end quietly. The failures of the layers above (the API's, the store's)
    // are classified by a `domainErrorOf` that their own headers declare beside them.
    static std::optional<DomainError> make(const DomainError& failure) { return failure; }
    static std::optional<DomainError> make(const CancellationError&) { return std::nullopt; }
    // A transfer that reached the domain without passing through the API client.
    static std::optional<DomainError> make(QNetworkReply::NetworkError failure) {
        if (failure == QNetworkReply::OperationCanceledError) {
            return std::nullopt;
        }
        return unknown();
    }
    // Anything else is a failure nobody foresaw.
    template <class Failure> static std::optional<DomainError> make(const Failure& failure) {
        if constexpr (requires { domainErrorOf(failure); }) {
            return domainErrorOf(failure);
        } else {
            return unknown();
        }
    }

    friend bool operator==(const DomainError&, const DomainError&) = default;
};

} // namespace orvi
