#include "OrviPlatform/UI/Haptics.h"

namespace orvi {

namespace {

class SilentHaptics : public Haptics {
  public:
    void play(Kind) override {}
};

Haptics* installed = nullptr;

} // namespace

Haptics& Haptics::current() {
    static SilentHaptics silent;
    return installed ? *installed : silent;
}

void Haptics::install(Haptics* haptics) {
    installed = haptics;
}

} // namespace orvi
