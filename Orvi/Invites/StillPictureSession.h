#pragma once

#include "OrviPlatform/Camera/CaptureSession.h"

#include <QImage>

#include <expected>
#include <filesystem>

namespace orvi {

// A camera that shows one picture file, for the scanner where there is no camera to point (CI, a
// desktop without a webcam): its back camera exists only when the file decodes within the pixel
// cap, and starting it delivers the picture's luminance as its one frame.
class StillPictureSession final : public CaptureSession {
  public:
    enum class Error { unreadable, undecodable };

    // A file that cannot be used is logged with its error; the session then has no camera.
    explicit StillPictureSession(const std::filesystem::path& file);

    static std::expected<QImage, Error> load(const std::filesystem::path& file);

    std::optional<Device> camera(Position position) override;
    bool canMakeInput(const Device&) override { return true; }
    void beginConfiguration() override {}
    void commitConfiguration() override {}
    std::optional<Device> input() const override { return input_; }
    bool canAddInput(const Device&) override { return !input_; }
    void addInput(const Device& device) override { input_ = device; }
    void removeInput() override { input_.reset(); }
    bool hasOutput() const override { return output_; }
    bool canAddOutput() override { return !output_; }
    void addOutput() override { output_ = true; }
    bool isRunning() const override { return running_; }
    void startRunning() override;
    void stopRunning() override { running_ = false; }
    bool lockForConfiguration() override { return false; }
    void setZoom(float) override {}
    void setTorch(bool) override {}
    void unlockForConfiguration() override {}
    bool hasVideoConnection() const override { return false; }
    bool supportsRotation(double) const override { return false; }
    void setRotation(double) override {}
    std::vector<FlashMode> supportedFlashModes() const override { return {}; }
    bool offersJPEG() const override { return false; }
    int64_t capture(std::optional<FlashMode>, bool, ShotDone done) override;
    CameraFrames& frames() override { return frames_; }

  private:
    std::optional<QImage> picture_;
    std::optional<Device> input_;
    bool output_ = false;
    bool running_ = false;
    CameraFrames frames_;
};

} // namespace orvi
