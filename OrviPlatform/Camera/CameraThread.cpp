#include "OrviPlatform/Camera/CameraThread.h"

namespace orvi {

CameraThread::CameraThread(const QString& label) : context_(new QObject) {
    thread_.setObjectName(label);
    context_->moveToThread(&thread_);
    QObject::connect(&thread_, &QThread::finished, context_, &QObject::deleteLater);
    thread_.start();
}

CameraThread::~CameraThread() {
    // The work posted so far runs before the loop ends.
    QMetaObject::invokeMethod(
        context_, [this] { thread_.quit(); }, Qt::QueuedConnection);
    thread_.wait();
}

void CameraThread::post(std::function<void()> work) {
    QMetaObject::invokeMethod(context_, std::move(work), Qt::QueuedConnection);
}

bool CameraThread::isCurrent() const {
    return QThread::currentThread() == &thread_;
}

} // namespace orvi
