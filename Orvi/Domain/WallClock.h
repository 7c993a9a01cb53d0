#pragma once

#include <chrono>
#include <cstdint>

namespace orvi {

// Milliseconds since the Unix epoch by the system clock: the instants records and the server carry.
inline int64_t wallClockMillis() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

} // namespace orvi
