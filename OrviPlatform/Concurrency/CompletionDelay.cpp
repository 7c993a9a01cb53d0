#include "OrviPlatform/Concurrency/CompletionDelay.h"

#include <QRandomGenerator>
#include <QTimer>
#include <QtGlobal>

namespace orvi::completionDelay {

namespace {

int longestDelay() {
    static const int milliseconds = qMax(0, qEnvironmentVariableIntValue("ORVI_DELAY_COMPLETIONS"));
    return milliseconds;
}

int nextDelay() {
    return QRandomGenerator::global()->bounded(longestDelay() + 1);
}

} // namespace

void post(QObject* home, std::function<void()> resumption) {
    if (longestDelay() == 0) {
        QMetaObject::invokeMethod(home, std::move(resumption), Qt::QueuedConnection);
        return;
    }
    const int delay = nextDelay();
    QMetaObject::invokeMethod(
        home,
        [home, delay, resumption = std::move(resumption)] { QTimer::singleShot(delay, home, resumption); },
        Qt::QueuedConnection);
}

void resume(std::function<void()> resumption) {
    if (longestDelay() == 0) {
        resumption();
        return;
    }
    QTimer::singleShot(nextDelay(), std::move(resumption));
}

} // namespace orvi::completionDelay
