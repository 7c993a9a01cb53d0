#pragma once

#include "OrviPlatform/Camera/CameraThread.h"
#include "OrviPlatform/Camera/CaptureSession.h"
#include "OrviPlatform/Camera/PendingShots.h"

#include <QImage>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QCamera;

namespace orvi {

// The capture session over Qt Multimedia: the cameras it lists (a webcam of no stated side counts
// as a back camera), one QCamera as the input, one image capture as the output, and a video sink
// whose frames are the live picture. A shot is turned by the connection's angle and encoded by the
// given encoder; every shot still pending when the camera stops, fails or goes away is answered
// with an error, so no waiter is left behind.
class QtCaptureSession final : public CaptureSession {
  public:
    // Image file bytes of a shot; none when it cannot be encoded.
    using Encode = std::function<std::optional<std::vector<uint8_t>>(const QImage&)>;

    // Its Qt objects are made on the thread by the first call and released there with the session.
    static std::shared_ptr<QtCaptureSession> make(const std::shared_ptr<CameraThread>& thread, Encode encode);
    ~QtCaptureSession() override;

    std::optional<Device> camera(Position position) override;
    bool canMakeInput(const Device& device) override;
    void beginConfiguration() override {}
    void commitConfiguration() override {}
    std::optional<Device> input() const override;
    bool canAddInput(const Device& device) override;
    void addInput(const Device& device) override;
    void removeInput() override;
    bool hasOutput() const override;
    bool canAddOutput() override { return true; }
    void addOutput() override;
    bool isRunning() const override;
    void startRunning() override;
    void stopRunning() override;
    bool lockForConfiguration() override;
    void setZoom(float factor) override;
    void setTorch(bool on) override;
    void unlockForConfiguration() override {}
    bool hasVideoConnection() const override;
    bool supportsRotation(double degrees) const override;
    void setRotation(double degrees) override { rotation_ = degrees; }
    std::vector<FlashMode> supportedFlashModes() const override;
    bool offersJPEG() const override { return true; }
    int64_t capture(std::optional<FlashMode> flash, bool jpeg, ShotDone done) override;
    CameraFrames& frames() override { return frames_; }
    void onStoppedByItself(std::function<void()> stopped) override { stoppedByItself_ = std::move(stopped); }

  private:
    struct Objects;

    explicit QtCaptureSession(Encode encode);
    // Made by the first call that needs them, on the session's thread.
    Objects& objects();
    QCamera* cameraObject() const;
    void shotTaken(int key, const QImage& image);
    // The camera failed or went: it stops, and its pending shots end with the reason.
    void cameraLost(const std::string& reason);
    void checkDevicesStillThere();

    Encode encode_;
    CameraFrames frames_;
    std::optional<Device> input_;
    PendingShots pending_;
    double rotation_ = 0;
    std::function<void()> stoppedByItself_;
    // Last, so that the Qt objects go before what their signals reach.
    std::unique_ptr<Objects> objects_;
};

} // namespace orvi
