#include "Orvi/Canvas/Model/CanvasSetup.h"

#include "Orvi/Concurrency/CancellableSleep.h"
#include "Orvi/Domain/WallClock.h"

namespace orvi {

namespace {

// Only a new note of a conversation has a live note made for it.
CanvasServices forTarget(const CanvasTarget& target, CanvasServices services) {
    if (!target.conversation()) {
        services.freshNote = nullptr;
    }
    return services;
}

} // namespace

CanvasSetup::CanvasSetup(CanvasAuthor author, CanvasTarget target, std::optional<NewNoteStart> start,
                         CanvasServices services)
    : author_(std::move(author)), target_(std::move(target)), start_(std::move(start)),
      services_(forTarget(target_, std::move(services))) {}

void CanvasSetup::count(std::string_view key) const {
    if (usage_) {
        usage_->statistics().increment(key, 1);
    }
}

int64_t CanvasSetup::wallClock() const {
    if (services_.now) {
        return services_.now();
    }
    return wallClockMillis();
}

std::function<QCoro::Task<>(std::chrono::milliseconds)> CanvasSetup::steadySleep() const {
    CanvasServices::Sleep sleep = services_.sleep;
    if (!sleep) {
        sleep = cancellableSleep;
    }
    return [sleep = std::move(sleep), token = sleepsEnd_](std::chrono::milliseconds duration) {
        return sleep(duration, token);
    };
}

} // namespace orvi
