#pragma once

namespace orvi {

// The answer of one drain: everything met went out, something is worth retrying after a delay,
// or there was nothing to send (or what is left waits for the user).
enum class SendOutcome { drained, retry, nothingToDo };

} // namespace orvi
