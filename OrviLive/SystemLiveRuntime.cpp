#include "OrviLive/SystemLiveRuntime.h"

#include "OrviCore/Support/SecureRandom.h"
#include "OrviLive/LiveRules.h"

namespace orvi {

SystemLiveRuntime::SystemLiveRuntime() : serial_(std::make_shared<SerialExecutor>()), executor_(serial_) {}

SystemLiveRuntime::~SystemLiveRuntime() {
    serial_->drain();
}

int64_t SystemLiveRuntime::now() {
    return LiveRules::nowMillis();
}

int64_t SystemLiveRuntime::monotonicMillis() {
    return BootClockTimers::nowMillis();
}

LiveRuntime::TimerId SystemLiveRuntime::startTimer(int64_t millis, std::function<void()> fire) {
    return timers_.start(millis, std::move(fire));
}

void SystemLiveRuntime::cancelTimer(TimerId timer) {
    timers_.cancel(timer);
}

uint64_t SystemLiveRuntime::randomWord() {
    return SecureRandom::word();
}

} // namespace orvi
