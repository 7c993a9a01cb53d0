#include "OrviPlatform/Camera/CameraFrames.h"

#include <QPointer>
#include <QVideoFrame>

#include <algorithm>
#include <atomic>

namespace orvi {

struct CameraFrames::Follower {
    QPointer<QObject> context;
    std::function<void()> onFrame;
    std::atomic<bool> pending = false;
    std::atomic<bool> gone = false;
};

CameraFrames::CameraFrames() : newest_(std::make_unique<QVideoFrame>()) {}

CameraFrames::~CameraFrames() = default;

void CameraFrames::push(const QVideoFrame& frame) {
    std::lock_guard lock(mutex_);
    *newest_ = frame;
    for (const auto& follower : followers_) {
        if (!follower->context || follower->pending.exchange(true)) {
            continue;
        }
        QMetaObject::invokeMethod(
            follower->context.data(),
            [follower] {
                follower->pending = false;
                if (!follower->gone) {
                    follower->onFrame();
                }
            },
            Qt::QueuedConnection);
    }
}

QVideoFrame CameraFrames::newest() const {
    std::lock_guard lock(mutex_);
    return *newest_;
}

std::unique_ptr<CameraFrames::Following> CameraFrames::follow(QObject* context,
                                                              std::function<void()> onFrame) {
    auto follower = std::make_shared<Follower>();
    follower->context = context;
    follower->onFrame = std::move(onFrame);
    std::lock_guard lock(mutex_);
    followers_.push_back(follower);
    return std::make_unique<Following>(*this, std::move(follower));
}

CameraFrames::Following::~Following() {
    // A call already posted finds the follower gone.
    follower_->gone = true;
    std::lock_guard lock(frames_.mutex_);
    std::erase(frames_.followers_, follower_);
}

} // namespace orvi
