#include "Orvi/Concurrency/MainThreadExecutor.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace orvi {

void MainThreadExecutor::post(Work work) {
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(work), Qt::QueuedConnection);
}

const std::shared_ptr<Executor>& MainThreadExecutor::shared() {
    static const std::shared_ptr<Executor> executor = std::make_shared<MainThreadExecutor>();
    return executor;
}

} // namespace orvi
