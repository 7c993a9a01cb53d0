#pragma once

#include "OrviCore/Media/CameraFlow.h"
#include "OrviPlatform/Camera/CameraThread.h"
#include "OrviPlatform/Camera/CaptureSession.h"

#include <QCoroTask>

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace orvi {

enum class CameraAccess { allowed, notAsked, denied, restricted };

// What the chosen camera offers.
struct CameraAbilities {
    bool hasFlash = false;
    bool canSwitch = false;
    float minZoom = 1;
    float maxZoom = 1;
    friend bool operator==(const CameraAbilities&, const CameraAbilities&) = default;
};

// The photo service over one capture session: it chooses the back or front camera, configures the
// session with one input and one photo output, starts and stops it, zooms, and takes photos as the
// bytes of one image file each. All of it runs on the camera thread in the order asked; the caller
// waits without blocking for a start or a shot and not at all for a zoom or a stop. Main thread.
class CameraCapture {
  public:
    using Device = CaptureSession::Device;
    static constexpr float zoomCap = 10;

    struct Started {
        CameraAbilities abilities;
        Device device;
    };
    // Why a shot gave no photo: no running session or no video connection (unknown), neither bytes
    // nor an error (malformed), or the session's own error.
    struct ShotError {
        enum class Kind { unknown, malformed, session };
        Kind kind = Kind::unknown;
        std::string message;
        friend bool operator==(const ShotError&, const ShotError&) = default;
    };
    using ShotResult = std::expected<std::vector<uint8_t>, ShotError>;

    // The session lives on the thread; both outlive nothing of the caller's.
    CameraCapture(std::shared_ptr<CaptureSession> session, std::shared_ptr<CameraThread> thread);
    // Over Qt Multimedia's cameras on the thread "app.orvi.camera", shots encoded as JPEG at 90.
    static std::unique_ptr<CameraCapture> make();

    static CameraAccess access();
    // Nothing to ask here: the permission read again.
    static QCoro::Task<CameraAccess> requestAccess();

    // None when no camera can be started.
    QCoro::Task<std::optional<Started>> start(bool front);
    void setZoom(float factor);
    void stop();
    QCoro::Task<ShotResult> shoot(CameraFlash flash, double rotation);

    // The shots asked of the session that have not completed yet; read on the camera thread.
    size_t inFlight() const { return inFlight_->size(); }
    // What the preview shows.
    const std::shared_ptr<CaptureSession>& session() const { return session_; }

  private:
    static std::optional<Started> configure(CaptureSession& session, bool front);

    // The thread first, so that the session is let go while its thread still runs.
    std::shared_ptr<CameraThread> thread_;
    std::shared_ptr<CaptureSession> session_;
    std::shared_ptr<std::set<int64_t>> inFlight_ = std::make_shared<std::set<int64_t>>();
};

} // namespace orvi
