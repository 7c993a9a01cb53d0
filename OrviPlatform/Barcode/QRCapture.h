#pragma once

#include "OrviPlatform/Camera/CameraFrames.h"
#include "OrviPlatform/Camera/CameraThread.h"
#include "OrviPlatform/Camera/CaptureSession.h"

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QVideoFrame;

namespace orvi {

// The QR code reader over one capture session: the back camera only, the live picture read for QR
// codes, and the torch. Everything that touches the session, and every delivery of a code, runs on
// the reader's own thread "app.orvi.qr", one item at a time in the order asked; the caller waits
// without blocking for a start and not at all for a stop or a torch change. The permission is the
// caller's to read first. Main thread.
class QRCapture {
  public:
    // Called on the reader's thread with the text of each code seen, once for every frame that
    // shows it.
    using OnCode = std::function<void(const std::string&)>;
    // Called on the reader's thread when the started camera stops by itself.
    using OnStopped = std::function<void()>;
    struct Started {
        CaptureSession::Device device;
        bool hasTorch = false;
    };

    // Over Qt Multimedia's cameras.
    QRCapture();
    QRCapture(std::shared_ptr<CaptureSession> session, std::shared_ptr<CameraThread> thread);
    ~QRCapture();
    QRCapture(const QRCapture&) = delete;
    QRCapture& operator=(const QRCapture&) = delete;

    // None when there is no back camera or the session would not run; `onCode` and `onStopped`
    // replace the previous callbacks before anything else.
    QCoro::Task<std::optional<Started>> start(OnCode onCode, OnStopped onStopped = {});
    // The torch goes off too; the configuration and the callback stay.
    void stop();
    void setTorch(bool on);

    // For the preview; the session never changes.
    const std::shared_ptr<CaptureSession>& session() const;

    // The texts of the QR codes in a frame, read from its luminance where it has a plane of it;
    // codes whose content is not text are left out.
    static std::vector<std::string> codes(const QVideoFrame& frame);

  private:
    struct State;

    std::shared_ptr<CameraThread> thread_;
    std::shared_ptr<State> state_;
    std::unique_ptr<CameraFrames::Following> following_;
};

} // namespace orvi
