#pragma once

#include "Orvi/Tools/ScreenClock.h"
#include "OrviPlatform/Concurrency/TaskScope.h"
#include "OrviPlatform/UI/ObservableObject.h"

#include <QCoroTask>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace orvi {

// The rules of the undo button that clears when held: a press shorter than a quarter second undoes;
// a longer one ticks, fills a ring over one second and clears with a success haptic when it is full,
// the finger still down. Letting go before then does nothing. Main thread.
class HoldToClear : public ObservableObject {
    Q_OBJECT
  public:
    static constexpr std::chrono::milliseconds holdDelay{250};
    static constexpr std::chrono::milliseconds fillTime{1000};
    static constexpr std::chrono::milliseconds fillTick{16};

    HoldToClear(std::shared_ptr<ScreenClock> clock, std::function<void()> undo, std::function<void()> clear,
                QObject* parent = nullptr);
    ~HoldToClear() override;

    bool enabled() const { return enabled_; }
    // Turning it off ends a press at once, the ring gone without animation.
    void setEnabled(bool enabled);

    double progress() const { return progress_; }
    bool pressed() const { return pressedAt_.has_value(); }
    bool cleared() const { return cleared_; }

    // Touch down and every move; acts once per press.
    void startHold();
    // Touch up.
    void finishHold();
    void resetHold(bool animated);
    // The assistive technologies' default action and their "picture_clear": no hold, no haptic.
    void accessibilityUndo();
    void accessibilityClear();

    // The ring's colour at a fill: from the accent green to red.
    static uint32_t ringColour(double progress);

  private:
    QCoro::Task<> runFill(CancellationToken token);
    void cancelFilling();
    void setProgress(double progress);

    std::shared_ptr<ScreenClock> clock_;
    std::function<void()> undo_;
    std::function<void()> clear_;
    bool enabled_ = true;
    double progress_ = 0;
    std::optional<ScreenClock::Instant> pressedAt_;
    bool cleared_ = false;
    // The fill of the press under way, cancelled when the press ends.
    TaskScope filling_;
};

} // namespace orvi
