#pragma once

#include "Orvi/Domain/CancellationError.h"
#include "Orvi/Domain/DomainError.h"

#include <expected>
#include <optional>
#include <variant>

namespace orvi {

// What a note operation fails with: a domain failure, or a cancellation (a cancelled request or a
// session that changed under it), after which the caller ends quietly.
using NoteFailure = std::variant<DomainError, CancellationError>;

template <class T> using NoteResult = std::expected<T, NoteFailure>;

// The domain failure; none for a cancellation.
inline std::optional<DomainError> domainError(const NoteFailure& failure) {
    if (const auto* error = std::get_if<DomainError>(&failure)) {
        return *error;
    }
    return std::nullopt;
}

inline std::unexpected<NoteFailure> noteFailed(DomainError error) {
    return std::unexpected(NoteFailure(std::move(error)));
}

// Any failure through the app-wide classifier; what it lets pass is a cancellation.
template <class Failure> NoteFailure noteFailure(const Failure& failure) {
    if (auto error = DomainError::make(failure)) {
        return *error;
    }
    return CancellationError{};
}

} // namespace orvi
