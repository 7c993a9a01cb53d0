#pragma once

#include "Orvi/Domain/EntityID.h"

#include <variant>

namespace orvi {

// Whether this device is signed in: not known yet, signed out, or enrolled with an account.
struct SessionState {
    struct Unknown {
        friend bool operator==(Unknown, Unknown) = default;
    };
    struct SignedOut {
        friend bool operator==(SignedOut, SignedOut) = default;
    };
    struct Enrolled {
        EntityID<AccountKind> account;
        friend bool operator==(const Enrolled&, const Enrolled&) = default;
    };
    using Case = std::variant<Enrolled, Unknown, SignedOut>;
    Case value = Unknown{};

    SessionState() = default;
    template <class T>
    requires std::constructible_from<Case, T> SessionState(T state) : value(std::move(state)) {}

    bool isEnrolled() const { return std::holds_alternative<Enrolled>(value); }
    friend bool operator==(const SessionState&, const SessionState&) = default;
};

} // namespace orvi
