#pragma once

#include "OrviPlatform/Camera/CameraThread.h"
#include "OrviPlatform/Camera/CaptureSession.h"

#include <QCoroFuture>
#include <QCoroTask>

#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace orvi::testing {

// A capture session whose cameras, refusals and shots the test sets; every shot waits until the
// test ends it, and the test pushes the frames. Safe to read from the test while the camera thread
// calls it.
class ScriptedCaptureSession : public CaptureSession {
  public:
    struct Call {
        std::optional<FlashMode> flash;
        bool jpeg;
        double rotation;
    };

    std::optional<Device> camera(Position position) override {
        std::lock_guard lock(mutex);
        return position == Position::back ? back : front;
    }
    bool canMakeInput(const Device& device) override {
        std::lock_guard lock(mutex);
        return device.id != unopenable;
    }
    void beginConfiguration() override {
        std::lock_guard lock(mutex);
        ++configurations;
    }
    void commitConfiguration() override {
        std::lock_guard lock(mutex);
        ++commits;
    }
    std::optional<Device> input() const override {
        std::lock_guard lock(mutex);
        return inputs.empty() ? std::nullopt : std::optional(inputs.back());
    }
    bool canAddInput(const Device& device) override {
        std::lock_guard lock(mutex);
        return device.id != unaddable;
    }
    void addInput(const Device& device) override {
        std::lock_guard lock(mutex);
        inputs.push_back(device);
    }
    void removeInput() override {
        std::lock_guard lock(mutex);
        inputs.pop_back();
    }
    bool hasOutput() const override {
        std::lock_guard lock(mutex);
        return outputs > 0;
    }
    bool canAddOutput() override {
        std::lock_guard lock(mutex);
        return outputAddable;
    }
    void addOutput() override {
        std::lock_guard lock(mutex);
        ++outputs;
    }
    bool isRunning() const override {
        std::lock_guard lock(mutex);
        return running;
    }
    void startRunning() override {
        std::lock_guard lock(mutex);
        ++starts;
        running = runs;
    }
    void stopRunning() override {
        std::lock_guard lock(mutex);
        ++stops;
        running = false;
    }
    bool lockForConfiguration() override {
        std::lock_guard lock(mutex);
        return lockable;
    }
    void setZoom(float factor) override {
        std::lock_guard lock(mutex);
        zooms.push_back(factor);
    }
    void setTorch(bool on) override {
        std::lock_guard lock(mutex);
        torches.push_back(on);
    }
    void unlockForConfiguration() override {}
    bool hasVideoConnection() const override {
        std::lock_guard lock(mutex);
        return connected;
    }
    bool supportsRotation(double) const override { return true; }
    void setRotation(double degrees) override {
        std::lock_guard lock(mutex);
        rotation = degrees;
    }
    std::vector<FlashMode> supportedFlashModes() const override {
        std::lock_guard lock(mutex);
        return flashModes;
    }
    bool offersJPEG() const override {
        std::lock_guard lock(mutex);
        return jpeg;
    }
    int64_t capture(std::optional<FlashMode> flash, bool withJPEG, ShotDone done) override {
        std::lock_guard lock(mutex);
        calls.push_back({flash, withJPEG, rotation});
        pending.push_back(std::move(done));
        return ++shotIDs;
    }
    CameraFrames& frames() override { return pictures; }
    void onStoppedByItself(std::function<void()> stopped) override {
        std::lock_guard lock(mutex);
        stoppedByItself = std::move(stopped);
    }
    // The running camera fails on its own; call it on the session's thread.
    void failRunning() {
        std::function<void()> stopped;
        {
            std::lock_guard lock(mutex);
            running = false;
            stopped = stoppedByItself;
        }
        if (stopped) {
            stopped();
        }
    }

    // Ends the oldest shot still waiting, from another thread as a session would.
    void finishShot(Shot shot) {
        ShotDone done;
        {
            std::lock_guard lock(mutex);
            done = std::move(pending.front());
            pending.erase(pending.begin());
        }
        std::thread([done = std::move(done), shot = std::move(shot)]() mutable {
            done(std::move(shot));
        }).join();
    }
    size_t waitingShots() const {
        std::lock_guard lock(mutex);
        return pending.size();
    }

    mutable std::mutex mutex;
    std::optional<Device> back = Device{"back", Position::back, true, 1, 16};
    std::optional<Device> front = Device{"front", Position::front, false, 1, 4};
    std::string unopenable;
    std::string unaddable;
    bool outputAddable = true;
    bool runs = true;
    bool running = false;
    bool lockable = true;
    bool connected = true;
    bool jpeg = true;
    std::vector<FlashMode> flashModes{FlashMode::off, FlashMode::automatic, FlashMode::on};
    std::vector<Device> inputs;
    int outputs = 0;
    int configurations = 0;
    int commits = 0;
    int starts = 0;
    int stops = 0;
    double rotation = 0;
    std::vector<float> zooms;
    std::vector<bool> torches;
    std::vector<Call> calls;
    std::vector<ShotDone> pending;
    int64_t shotIDs = 0;
    CameraFrames pictures;
    std::function<void()> stoppedByItself;
};

// Waits until everything posted to the thread so far has run.
inline void drain(CameraThread& thread) {
    QCoro::waitFor([](CameraThread& on) -> QCoro::Task<int> {
        auto marker = on.run([] { return 0; });
        co_return co_await marker;
    }(thread));
}

} // namespace orvi::testing
