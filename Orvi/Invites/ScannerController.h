#pragma once

#include "Orvi/Invites/ScanGate.h"
#include "Orvi/Media/CameraCapture.h"
#include "OrviPlatform/Concurrency/TaskScope.h"
#include "OrviPlatform/UI/ObservableObject.h"

#include <QCoroTask>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace orvi {

// The camera work the scanner needs, done in order on the capture's own thread: starting hands
// every decoded text to `onCode` (from any thread), tells `onStopped` (from any thread) when the
// started camera stops by itself, and answers whether the camera has a torch, or none when it
// cannot run; a stop also turns the torch off.
class QRScanning {
  public:
    struct Started {
        bool hasTorch = false;
        std::optional<CaptureSession::Device> device;
    };
    virtual ~QRScanning() = default;
    virtual QCoro::Task<std::optional<Started>> start(std::function<void(QString)> onCode,
                                                      std::function<void()> onStopped) = 0;
    virtual void stop() = 0;
    virtual void setTorch(bool on) = 0;
};

// How the camera permission is read and asked for: the camera's own, unless a test injects another.
struct CameraPermission {
    std::function<CameraAccess()> read = &CameraCapture::access;
    // Asks, then reads again.
    std::function<QCoro::Task<CameraAccess>()> request = &CameraCapture::requestAccess;
};

// The scanner screen's state: the permission, the camera started once however often it is asked
// to, the torch, the notice that a code is no invitation, and the one accepted route. Texts reach
// nothing but the gate. Main thread.
class ScannerController : public ObservableObject {
    Q_OBJECT
  public:
    ScannerController(std::string inviteHost, std::unique_ptr<QRScanning> capture,
                      CameraPermission permission);

    const std::optional<CameraAccess>& access() const { return access_; }
    // The camera that started, for the live picture; none before a start.
    const std::optional<CaptureSession::Device>& device() const { return device_; }
    bool running() const { return running_; }
    bool cameraOn() const { return cameraOn_; }
    bool unavailable() const { return unavailable_; }
    bool hasTorch() const { return hasTorch_; }
    bool torchOn() const { return torchOn_; }
    const std::optional<Route>& accepted() const { return accepted_; }
    bool showNotOrvi() const { return showNotOrvi_; }
    void dismissNotice() { assign(showNotOrvi_, false); }

    // Reads the permission again and starts the camera when it may and has not started; with
    // fixture codes the camera never starts.
    QCoro::Task<> resume(bool fixture);
    void stop();
    QCoro::Task<> requestAccess();
    void toggleTorch();
    void handle(const QString& text);
    // The started camera stopped by itself: as a start that failed, so the screen says the camera
    // is not available instead of showing a picture that never comes.
    void cameraStopped();
    // The next fixture code in place of a scan; the last one again once the list is used up.
    void scanNextFixture(const std::vector<QString>& codes);

  private:
    ScanGate gate_;
    std::unique_ptr<QRScanning> capture_;
    CameraPermission permission_;
    std::optional<CameraAccess> access_;
    std::optional<CaptureSession::Device> device_;
    bool running_ = false;
    bool cameraOn_ = false;
    bool unavailable_ = false;
    bool hasTorch_ = false;
    bool torchOn_ = false;
    std::optional<Route> accepted_;
    bool showNotOrvi_ = false;
    int64_t nextFixture_ = 0;
    // What the camera's callbacks, posted from its thread, test before they touch the controller.
    TaskScope tasks_;
};

} // namespace orvi
