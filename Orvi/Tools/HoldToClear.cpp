#include "Orvi/Tools/HoldToClear.h"

#include "OrviPlatform/UI/Animation.h"
#include "OrviPlatform/UI/Haptics.h"

#include <algorithm>
#include <cmath>

namespace orvi {

HoldToClear::HoldToClear(std::shared_ptr<ScreenClock> clock, std::function<void()> undo,
                         std::function<void()> clear, QObject* parent)
    : ObservableObject(parent), clock_(std::move(clock)), undo_(std::move(undo)), clear_(std::move(clear)) {}

HoldToClear::~HoldToClear() {
    cancelFilling();
}

void HoldToClear::setEnabled(bool enabled) {
    if (enabled_ == enabled) {
        return;
    }
    enabled_ = enabled;
    if (!enabled) {
        resetHold(false);
    }
    notifyChanged();
}

void HoldToClear::startHold() {
    if (!enabled_ || pressedAt_) {
        return;
    }
    pressedAt_ = clock_->now();
    cleared_ = false;
    setProgress(0);
    filling_.start(runFill(filling_.token()));
    notifyChanged();
}

QCoro::Task<> HoldToClear::runFill(CancellationToken token) {
    const std::shared_ptr<ScreenClock> clock = clock_;
    auto delay = holdDelay;
    co_await clock->sleep(delay, token);
    if (token.isCancelled()) {
        co_return;
    }
    Haptics::current().play(Haptics::Kind::selection);
    const auto start = clock->now();
    while (!token.isCancelled()) {
        const double fraction = std::chrono::duration<double>(clock->now() - start).count() /
                                std::chrono::duration<double>(fillTime).count();
        setProgress(std::min(fraction, 1.0));
        if (fraction >= 1) {
            break;
        }
        auto tick = fillTick;
        co_await clock->sleep(tick, token);
    }
    if (token.isCancelled()) {
        co_return;
    }
    Haptics::current().play(Haptics::Kind::success);
    cleared_ = true;
    clear_();
    setProgress(0);
}

void HoldToClear::finishHold() {
    if (!pressedAt_) {
        return;
    }
    const auto held = clock_->now() - *pressedAt_;
    const bool cleared = cleared_;
    cancelFilling();
    pressedAt_.reset();
    if (!cleared) {
        if (held < holdDelay) {
            undo_();
        }
        resetHold(true);
    }
    notifyChanged();
}

void HoldToClear::resetHold(bool animated) {
    cancelFilling();
    pressedAt_.reset();
    if (animated) {
        withAnimation(
            Animation::linear(0.2), [this] { setProgress(0); }, this);
    } else {
        setProgress(0);
    }
}

void HoldToClear::accessibilityUndo() {
    if (enabled_) {
        undo_();
    }
}

void HoldToClear::accessibilityClear() {
    if (enabled_) {
        clear_();
    }
}

uint32_t HoldToClear::ringColour(double progress) {
    const double p = std::clamp(progress, 0.0, 1.0);
    const auto channel = [p](double from, double to) {
        return static_cast<uint32_t>(std::lround(from + (to - from) * p));
    };
    return 0xFF000000U | channel(166, 229) << 16 | channel(217, 100) << 8 | channel(106, 90);
}

void HoldToClear::cancelFilling() {
    filling_.cancelAll();
}

void HoldToClear::setProgress(double progress) {
    if (progress_ != progress) {
        progress_ = progress;
        notifyChanged();
    }
}

} // namespace orvi
