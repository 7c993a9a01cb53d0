#pragma once

#include "OrviPlatform/Camera/CaptureSession.h"

#include <QImage>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace orvi {

// The live picture of a capture session: its newest frame filling the view, cropping what overflows,
// on black; without a session, black alone. For each device it is told of it makes a rotation coordinator,
// the angles that keep the picture and the shots level; with no motion sensor here both stay 0. Main thread.
class CameraPreview : public QWidget {
    Q_OBJECT
  public:
    struct RotationCoordinator {
        std::string device;
        double horizonLevelPreviewAngle = 0;
        double horizonLevelCaptureAngle = 0;
    };
    using Coordinated = std::function<void(std::optional<RotationCoordinator>)>;

    // The session, when given, is kept for the frames it hands over.
    explicit CameraPreview(std::shared_ptr<CaptureSession> session, QWidget* parent = nullptr);
    ~CameraPreview() override;

    // A device other than the last makes a new coordinator and tells `coordinated` of it; no device
    // drops it and tells of none; the same device again, or none again, changes nothing.
    void showDevice(const std::optional<CaptureSession::Device>& device, const Coordinated& coordinated);
    const std::optional<RotationCoordinator>& coordinator() const { return coordinator_; }
    // The newest frame as it is painted.
    const QImage& picture() const { return picture_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    std::shared_ptr<CaptureSession> session_;
    std::unique_ptr<CameraFrames::Following> following_;
    std::optional<std::string> device_;
    std::optional<RotationCoordinator> coordinator_;
    QImage picture_;
};

} // namespace orvi
