#pragma once

// How long a benchmark that sets its own length runs. With ORVI_BENCH_ONCE set, every one runs a
// single iteration: CI's run of the benches checks that each still runs, not its figures.
#include <benchmark/benchmark.h>

#include <cstdlib>

namespace orvi::bench {

inline bool once() {
    static const bool set = std::getenv("ORVI_BENCH_ONCE") != nullptr;
    return set;
}

inline benchmark::IterationCount iterations(benchmark::IterationCount wanted) {
    return once() ? 1 : wanted;
}

// The shortest time the library takes is above zero; it stops after one iteration.
inline double minTime(double seconds) {
    return once() ? 1e-9 : seconds;
}

} // namespace orvi::bench
