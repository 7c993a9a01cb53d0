#pragma once

#include "Orvi/Domain/NoteFailure.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>

namespace orvi {

// Whether the backend refused with one of `statuses`.
inline bool refusedWith(const NoteFailure& failure, std::initializer_list<int64_t> statuses) {
    const auto error = domainError(failure);
    const auto* service = error ? std::get_if<DomainError::Service>(&error->value) : nullptr;
    return service && std::ranges::find(statuses, service->status) != statuses.end();
}

} // namespace orvi
