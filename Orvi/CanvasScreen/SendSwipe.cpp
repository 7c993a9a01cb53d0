#include "Orvi/CanvasScreen/SendSwipe.h"

#include <algorithm>
#include <cmath>

namespace orvi {

bool SendSwipe::changed(double translation, bool moves) {
    if (std::abs(translation) > swipeSlop) {
        swipedFromButton = true;
    }
    if (!moves) {
        return false;
    }
    lift = std::clamp(translation * liftFactor, -maxLift, 0.0);
    sendPull = translation < 0 ? -translation : 0;
    const bool wasArmed = sendArmed;
    sendArmed = translation <= -sendDistance;
    return sendArmed && !wasArmed;
}

bool SendSwipe::ended(double translation, double fling) {
    sendArmed = false;
    lift = 0;
    return sends(translation, fling);
}

bool SendSwipe::sends(double translation, double fling) {
    return (translation <= -sendDistance && fling < flingLimit) || (translation < 0 && fling <= -flingLimit);
}

double SendSwipe::tiltFor(double pull) {
    return tilt * std::min(pull / throwDistance, 1.0);
}

void SwipeVelocity::add(Instant at, double y) {
    samples_.push_back({at, y});
    while (samples_.size() > 2 && at - samples_.front().at > std::chrono::milliseconds(100)) {
        samples_.pop_front();
    }
}

double SwipeVelocity::predictedEnd() const {
    if (samples_.empty()) {
        return 0;
    }
    const Sample& last = samples_.back();
    const Sample& first = samples_.front();
    const double seconds = std::chrono::duration<double>(last.at - first.at).count();
    if (seconds <= 0) {
        return last.y;
    }
    const double velocity = (last.y - first.y) / seconds;
    return last.y + velocity * 0.5;
}

} // namespace orvi
