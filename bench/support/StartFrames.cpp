// Preloaded into a real `orvi` by the start bench (LD_PRELOAD), so that the program timed is the
// one a person starts, with its own libraries and nothing of the bench's. It tells its standard
// output, as one line, "frames" and the monotonic nanoseconds of: this library's initialiser (the
// libraries loaded, just before `main`), the toolkit's application object being made, the first
// window shown (the app built), and the first finished frames of home's screen, of one of its
// tiles and of home with its pictures; then it ends the app's event loop.
#include "bench/support/FirstFrames.h"

#include <QCoreApplication>

#include <cstdio>
#include <string>

namespace {

using Clock = orvi::bench::FirstFrames::Clock;

const Clock::time_point loaded = Clock::now();
Clock::time_point toolkit;

std::string nanos(std::optional<Clock::time_point> at) {
    return std::to_string(
        std::chrono::nanoseconds(at.value_or(Clock::time_point()).time_since_epoch()).count());
}

orvi::bench::FirstFrames* frames = nullptr;

void tell() {
    const std::string line = "frames " + nanos(loaded) + " " + nanos(toolkit) + " " + nanos(frames->shown) +
                             " " + nanos(frames->home) + " " + nanos(frames->tile) + " " +
                             nanos(frames->pictures) + "\n";
    std::fputs(line.c_str(), stdout);
    std::fflush(stdout);
    QCoreApplication::quit();
}

void watchFrames() {
    toolkit = Clock::now();
    frames = new orvi::bench::FirstFrames(tell);
    QCoreApplication::instance()->installEventFilter(frames);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(watchFrames)
