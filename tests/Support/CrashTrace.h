#pragma once

namespace orvi {

// On a crash (a bad access, an abort, a bus or arithmetic fault, an illegal instruction) the test
// program writes the signal and the stack's frames to stderr, then dies of the signal as it would
// have, so that a failure seen once on another machine says where it happened. A no-op under the
// address sanitizer, whose own report says more.
void installCrashTrace();

} // namespace orvi
