#pragma once

#include <chrono>
#include <deque>

namespace orvi {

// The swipe up from the centre tool button that sends the drawing: how far the button rises and
// the card follows, when the swipe arms, and whether its release sends. Translations are in points,
// negative upward.
struct SendSwipe {
    // The bottom row's height, which is also how far the swipe must go.
    static constexpr double sendDistance = 96;
    // A touch that moves more than this vertically is a swipe, never a tap.
    static constexpr double swipeSlop = 10;
    static constexpr double liftFactor = 0.4;
    static constexpr double maxLift = 0.6 * sendDistance;
    static constexpr double flingLimit = 900;
    // The card's tilt in degrees, reached at a pull of `throwDistance` and during a throw.
    static constexpr double tilt = -7;
    static constexpr double throwDistance = 900;
    static constexpr std::chrono::milliseconds flagReset{300};

    double lift = 0;     // the button's offset: 0 or upward
    double sendPull = 0; // how far the card follows upward: 0 or more
    bool sendArmed = false;
    bool swipedFromButton = false;

    // A change of the drag. `moves` is whether the swipe may move anything now (the fan is closed,
    // the drawing can be sent, no throw runs). True when the swipe has just armed.
    bool changed(double translation, bool moves);
    // The drag ended: disarms and settles the button; whether the release sends.
    bool ended(double translation, double fling);
    // 4 × how much further the finger was heading than where it is.
    static double fling(double predictedEndY, double currentY) { return 4 * (predictedEndY - currentY); }
    static bool sends(double translation, double fling);
    // The card's tilt for a pull.
    static double tiltFor(double pull);
};

// Where a drag was heading when it ended: the velocity over its last tenth of a second, carried on
// for half a second.
class SwipeVelocity {
  public:
    using Instant = std::chrono::steady_clock::time_point;

    void add(Instant at, double y);
    void reset() { samples_.clear(); }
    // The predicted end's y; the last y when the samples give no velocity.
    double predictedEnd() const;

  private:
    struct Sample {
        Instant at;
        double y;
    };
    std::deque<Sample> samples_;
};

} // namespace orvi
