#include "OrviDevServer/Routing/ServerClock.h"

#include <chrono>

namespace orvi::devserver {

int64_t ServerClock::realNow() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

} // namespace orvi::devserver
