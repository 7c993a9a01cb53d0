#include "tests/Support/CrashTrace.h"

#include <execinfo.h>
#include <signal.h>
#include <string.h>
#include <unistd.h>

namespace orvi {

#if !defined(__SANITIZE_ADDRESS__)
namespace {

constexpr int traced[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};

void write(const char* text) {
    (void)!::write(STDERR_FILENO, text, strlen(text));
}

// Only async-signal-safe calls: backtrace's library is loaded before the first crash, and the
// frames go straight to the descriptor without allocating.
void trace(int signal) {
    const char* name = sigdescr_np(signal);
    write("\n*** ");
    write(name ? name : "signal");
    write(": the stack of the crashing thread ***\n");
    void* frames[64];
    backtrace_symbols_fd(frames, backtrace(frames, 64), STDERR_FILENO);
    // The handler was reset on entry: the signal, raised again, ends the program as before.
    raise(signal);
}

} // namespace
#endif

void installCrashTrace() {
#if !defined(__SANITIZE_ADDRESS__)
    void* warm[1];
    backtrace(warm, 1);
    struct sigaction action {};
    action.sa_handler = trace;
    action.sa_flags = SA_RESETHAND | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    for (const int signal : traced) {
        sigaction(signal, &action, nullptr);
    }
#endif
}

} // namespace orvi
