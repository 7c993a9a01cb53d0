#pragma once

#include "OrviCore/Support/RawValues.h"

#include <array>
#include <string_view>

namespace orvi {

// Why the outbox holds a send back, stored with its row.
enum class PendingFailure { offline, conflict, rejected, compatibility, device, stuck };

template <> struct RawValues<PendingFailure> {
    static constexpr std::array<std::string_view, 6> values{"OFFLINE",       "CONFLICT", "REJECTED",
                                                            "COMPATIBILITY", "DEVICE",   "STUCK"};
};

} // namespace orvi
