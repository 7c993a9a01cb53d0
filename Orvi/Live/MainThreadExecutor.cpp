#include "Orvi/Live/MainThreadExecutor.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace orvi {

void MainThreadExecutor::post(std::function<void()> work) {
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(work), Qt::QueuedConnection);
}

} // namespace orvi
