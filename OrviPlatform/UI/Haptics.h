#pragma once

#include <vector>

namespace orvi {

// The phone's touch feedback: a selection tick, a success notification and an impact of some
// intensity. A desktop has no actuator, so the Linux generator does nothing; tests install a
// recorder to see what would have been felt.
class Haptics {
  public:
    enum class Kind { selection, success, lightImpact, mediumImpact };

    virtual ~Haptics() = default;
    virtual void play(Kind kind) = 0;

    static Haptics& current();
    // Replaces the generator until `install(nullptr)` puts the silent one back.
    static void install(Haptics* haptics);
};

// Keeps every feedback played, in order.
class RecordedHaptics : public Haptics {
  public:
    void play(Kind kind) override { played.push_back(kind); }
    std::vector<Kind> played;
};

} // namespace orvi
