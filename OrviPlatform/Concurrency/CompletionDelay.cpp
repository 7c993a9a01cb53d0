#include "OrviPlatform/Concurrency/CompletionDelay.h"

#include <QRandomGenerator>
#include <QTimer>
#include <QtGlobal>

namespace orvi::completionDelay {

int longestDelay() {
    static const int milliseconds = qMax(0, qEnvironmentVariableIntValue("ORVI_DELAY_COMPLETIONS"));
    return milliseconds;
}

int nextDelay() {
    return QRandomGenerator::global()->bounded(longestDelay() + 1);
}

void resume(std::function<void()> resumption) {
    if (longestDelay() == 0) {
        resumption();
        return;
    }
    QTimer::singleShot(nextDelay(), std::move(resumption));
}

} // namespace orvi::completionDelay
