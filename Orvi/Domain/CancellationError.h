#pragma once

namespace orvi {

// The failure of a task that was cancelled: the caller ends quietly and shows nothing.
struct CancellationError {
    friend bool operator==(CancellationError, CancellationError) = default;
};

} // namespace orvi
