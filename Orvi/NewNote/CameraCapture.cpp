#include "Orvi/NewNote/CameraCapture.h"

#include "Orvi/Concurrency/Latch.h"
#include "Orvi/Concurrency/RunOn.h"
#include "OrviPlatform/Camera/CameraPermission.h"

#include <algorithm>
#include <cmath>

namespace orvi {

namespace {

CaptureSession::FlashMode flashMode(CameraFlash flash) {
    switch (flash) {
    case CameraFlash::off:
        return CaptureSession::FlashMode::off;
    case CameraFlash::automatic:
        return CaptureSession::FlashMode::automatic;
    case CameraFlash::on:
        return CaptureSession::FlashMode::on;
    }
    return CaptureSession::FlashMode::off;
}

// A shot's outcome, handed from whichever thread completes it to the waiting one.
struct ShotWait {
    Latch done;
    std::optional<CameraCapture::ShotResult> result;
};

} // namespace

CameraCapture::CameraCapture(std::shared_ptr<CaptureSession> session, std::shared_ptr<CameraThread> thread)
    : session_(std::move(session)), thread_(std::move(thread)) {}

CameraAccess CameraCapture::access() {
    return CameraPermission::refused() ? CameraAccess::denied : CameraAccess::allowed;
}

QCoro::Task<CameraAccess> CameraCapture::requestAccess() {
    co_return access();
}

std::optional<CameraCapture::Started> CameraCapture::configure(CaptureSession& session, bool front) {
    const auto back = session.camera(CaptureSession::Position::back);
    const auto frontCamera = session.camera(CaptureSession::Position::front);
    std::optional<Device> device;
    bool canSwitch = false;
    if (back) {
        device = front && frontCamera ? frontCamera : back;
        canSwitch = frontCamera.has_value();
    } else {
        device = frontCamera;
    }
    if (!device || !session.canMakeInput(*device)) {
        return std::nullopt;
    }
    session.beginConfiguration();
    const auto previous = session.input();
    if (previous) {
        session.removeInput();
    }
    if (!session.canAddInput(*device)) {
        if (previous) {
            session.addInput(*previous);
        }
        session.commitConfiguration();
        return std::nullopt;
    }
    session.addInput(*device);
    if (!session.hasOutput()) {
        if (!session.canAddOutput()) {
            session.commitConfiguration();
            return std::nullopt;
        }
        session.addOutput();
    }
    session.commitConfiguration();
    if (!session.isRunning()) {
        session.startRunning();
    }
    if (!session.isRunning()) {
        return std::nullopt;
    }
    const auto flashes = session.supportedFlashModes();
    const bool flash =
        device->hasFlash && std::ranges::find(flashes, CaptureSession::FlashMode::on) != flashes.end();
    return Started{{flash, canSwitch, device->minZoom, std::min(device->maxZoom, zoomCap)}, *device};
}

QCoro::Task<std::optional<CameraCapture::Started>> CameraCapture::start(bool front) {
    auto starting = [session = session_, front] { return configure(*session, front); };
    // A plain pointer: the awaiting statement may destroy its temporaries twice.
    CameraThread* thread = thread_.get();
    co_return co_await runOnDetail::hop(std::move(starting), [thread](auto job) { thread->post(std::move(job)); });
}

void CameraCapture::setZoom(float factor) {
    thread_->post([session = session_, factor] {
        if (!session->input() || !session->lockForConfiguration()) {
            return;
        }
        const auto device = *session->input();
        const float low = device.minZoom;
        const float high = std::max(low, std::min(device.maxZoom, zoomCap));
        session->setZoom(std::isfinite(factor) ? std::min(std::max(factor, low), high) : low);
        session->unlockForConfiguration();
    });
}

void CameraCapture::stop() {
    thread_->post([session = session_] {
        if (session->isRunning()) {
            session->stopRunning();
        }
    });
}

QCoro::Task<CameraCapture::ShotResult> CameraCapture::shoot(CameraFlash flash, double rotation) {
    auto wait = std::make_shared<ShotWait>();
    // The outcome goes to the waiting thread, however the shot ends; only that thread holds the wait.
    QObject* waiting = &runOnDetail::home();
    auto settle = [weak = std::weak_ptr<ShotWait>(wait), waiting](ShotResult result) {
        QMetaObject::invokeMethod(
            waiting,
            [weak, result = std::move(result)]() mutable {
                if (auto wait = weak.lock()) {
                    wait->result = std::move(result);
                    wait->done.open();
                }
            },
            Qt::QueuedConnection);
    };
    thread_->post([session = session_, thread = thread_, inFlight = inFlight_, settle, flash, rotation] {
        if (!session->isRunning() || !session->hasVideoConnection()) {
            settle(std::unexpected(ShotError{ShotError::Kind::unknown, {}}));
            return;
        }
        if (session->supportsRotation(rotation)) {
            session->setRotation(rotation);
        }
        const auto modes = session->supportedFlashModes();
        const auto mode = flashMode(flash);
        const bool supported = std::ranges::find(modes, mode) != modes.end();
        // The session gives the identifier before the shot can end, so it is known to the completion.
        auto identifier = std::make_shared<int64_t>(0);
        *identifier = session->capture(
            supported ? std::optional(mode) : std::nullopt, session->offersJPEG(),
            [thread, inFlight, settle, identifier](CaptureSession::Shot shot) {
                thread->post([inFlight, identifier] { inFlight->erase(*identifier); });
                if (shot.error) {
                    settle(std::unexpected(ShotError{ShotError::Kind::session, *shot.error}));
                } else if (shot.bytes) {
                    settle(std::move(*shot.bytes));
                } else {
                    settle(std::unexpected(ShotError{ShotError::Kind::malformed, {}}));
                }
            });
        inFlight->insert(*identifier);
    });
    co_await wait->done.wait();
    co_return ShotResult(*wait->result);
}

} // namespace orvi
