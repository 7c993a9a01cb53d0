#pragma once

#include "Orvi/Media/CameraCapture.h"
#include "OrviPlatform/UI/ObservableObject.h"

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace orvi {

// The camera screen's state over its capture service: the permission, the step of the capture flow,
// what the chosen camera offers, the zoom, the flash and the side. Overlapping starts start the
// service once, a switch during a start ends on the new side, and at most one shot is in flight.
// Nothing is thrown to the screen. Main thread.
class CameraController : public ObservableObject {
    Q_OBJECT
  public:
    using ReadAccess = std::function<CameraAccess()>;
    using AskAccess = std::function<QCoro::Task<CameraAccess>()>;
    // The capture angle when the preview reports none.
    static constexpr double defaultRotation = 90;

    // The permission is read and asked for through the service's own functions unless others are
    // given.
    explicit CameraController(std::unique_ptr<CameraCapture> capture, ReadAccess readAccess = {},
                              AskAccess askAccess = {}, QObject* parent = nullptr);

    const std::optional<CameraAccess>& access() const { return access_; }
    const CameraStep& step() const { return step_; }
    const std::optional<CameraAbilities>& abilities() const { return abilities_; }
    const std::optional<CameraCapture::Device>& device() const { return device_; }
    float zoom() const { return zoom_; }
    CameraFlash flash() const { return flash_; }
    bool front() const { return front_; }
    bool running() const { return running_; }
    const std::shared_ptr<CaptureSession>& session() const { return capture_->session(); }

    // With a fixture photo in place of a camera, nothing is started.
    QCoro::Task<> start(bool fixture);
    void stop();
    QCoro::Task<> requestAccess();
    QCoro::Task<> switchCamera();
    void cycleFlash() { assign(flash_, CameraFlashes::next(flash_)); }
    void zoomTo(float factor);
    void toggleZoom() { zoomTo(CameraZoom::chipTarget(zoom_)); }
    // Relative to the zoom when the pinch began.
    void pinch(double magnification);
    void endPinch() { pinchStart_.reset(); }
    // The photo's bytes, the fixture's, or none when a shot runs, the camera is unavailable or the
    // shot failed.
    QCoro::Task<std::optional<std::vector<uint8_t>>> shoot(std::optional<std::vector<uint8_t>> fixture);
    // The preview's horizon-level capture angle for the shown device; none without one.
    void setCaptureAngle(std::optional<double> degrees) { captureAngle_ = degrees; }
    // The screen could not use the photo.
    void importFailed() { assign(step_, CameraFlow::importFailed()); }

  private:
    void storeAccess(CameraAccess access);

    std::unique_ptr<CameraCapture> capture_;
    ReadAccess readAccess_;
    AskAccess askAccess_;
    std::optional<CameraAccess> access_;
    CameraStep step_ = CameraStep::viewfinder();
    std::optional<CameraAbilities> abilities_;
    std::optional<CameraCapture::Device> device_;
    float zoom_ = 1;
    CameraFlash flash_ = CameraFlash::off;
    bool front_ = false;
    std::optional<double> captureAngle_;
    std::optional<float> pinchStart_;
    bool running_ = false;
};

} // namespace orvi
