#include "OrviPlatform/Widgets/Host/HostClock.h"

#include <QDateTime>

namespace orvi {

HostClock& HostClock::system() {
    static HostClock clock([] { return QDateTime::currentMSecsSinceEpoch(); });
    return clock;
}

} // namespace orvi
