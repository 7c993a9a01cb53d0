#pragma once

#include <QObject>

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class QVideoFrame;

namespace orvi {

// The newest picture of a camera or of whatever stands in for one, for everyone who shows or reads
// it. Frames are pushed from any thread; each follower hears of them on its own context's thread,
// at most once per turn of that thread's loop, so a slow follower skips frames instead of queueing
// them.
class CameraFrames {
  public:
    class Following;

    CameraFrames();
    ~CameraFrames();
    CameraFrames(const CameraFrames&) = delete;
    CameraFrames& operator=(const CameraFrames&) = delete;

    void push(const QVideoFrame& frame);
    QVideoFrame newest() const;

    // Calls `onFrame` on the context's thread after frames arrive, until the handle goes.
    [[nodiscard]] std::unique_ptr<Following> follow(QObject* context, std::function<void()> onFrame);

  private:
    struct Follower;

    mutable std::mutex mutex_;
    std::unique_ptr<QVideoFrame> newest_;
    std::vector<std::shared_ptr<Follower>> followers_;
};

class CameraFrames::Following {
  public:
    Following(CameraFrames& frames, std::shared_ptr<Follower> follower)
        : frames_(frames), follower_(std::move(follower)) {}
    ~Following();
    Following(const Following&) = delete;
    Following& operator=(const Following&) = delete;

  private:
    CameraFrames& frames_;
    std::shared_ptr<Follower> follower_;
};

} // namespace orvi
