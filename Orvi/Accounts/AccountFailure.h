#pragma once

#include "Orvi/API/APIError.h"
#include "Orvi/Domain/CancellationError.h"
#include "Orvi/Domain/DomainError.h"
#include "Orvi/Store/StorageError.h"

#include <expected>
#include <variant>

namespace orvi {

// Any failure an account operation passes up unchanged: the provider's and the enroller's domain,
// API and storage failures, or a cancellation.
using AccountFailure = std::variant<DomainError, APIError, StorageError, CancellationError>;

template <class T> using AccountResult = std::expected<T, AccountFailure>;

// The failure as the app-wide `DomainError`; none for a cancellation (the caller ends quietly).
inline std::optional<DomainError> domainError(const AccountFailure& failure) {
    return std::visit([](const auto& value) { return DomainError::make(value); }, failure);
}

// The failure of `result` lifted into an account failure of another value type.
template <class T, class E> std::unexpected<AccountFailure> failure(const std::expected<T, E>& result) {
    return std::unexpected(AccountFailure(result.error()));
}

} // namespace orvi
