#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace orvi {

// The one failure of every API call and transfer.
struct APIError {
    // The server answered outside 200 to 299, or the request was refused before sending; `code`
    // is the server's error code when its error body named one.
    struct Service {
        int64_t status = 0;
        std::optional<std::string> code;
        friend bool operator==(const Service&, const Service&) = default;
    };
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

    friend bool operator==(const APIError&, const APIError&) = default;
};

} // namespace orvi
