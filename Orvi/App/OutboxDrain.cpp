#include "Orvi/App/OutboxDrain.h"

#include "Orvi/Outbox/OutboxScheduler.h"

namespace orvi {

void OutboxDrain::appDidBecomeActive() {
    scheduler_.requestDrain();
}

} // namespace orvi
