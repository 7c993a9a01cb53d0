#include "OrviPlatform/Camera/CameraThread.h"

namespace orvi {

CameraThread::CameraThread(const QString& label) : thread_(new QThread), context_(new QObject) {
    thread_->setObjectName(label);
    context_->moveToThread(thread_);
    QObject::connect(thread_, &QThread::finished, context_, &QObject::deleteLater);
    // The thread object outlives its loop, also when it is let go from the thread itself.
    QObject::connect(thread_, &QThread::finished, thread_, &QObject::deleteLater);
    thread_->start();
}

CameraThread::~CameraThread() {
    if (isCurrent()) {
        thread_->quit();
        return;
    }
    // The work posted so far runs before the loop ends.
    QMetaObject::invokeMethod(
        context_, [thread = thread_] { thread->quit(); }, Qt::QueuedConnection);
    thread_->wait();
}

void CameraThread::post(std::function<void()> work) {
    QMetaObject::invokeMethod(context_, std::move(work), Qt::QueuedConnection);
}

bool CameraThread::isCurrent() const {
    return QThread::currentThread() == thread_;
}

} // namespace orvi
