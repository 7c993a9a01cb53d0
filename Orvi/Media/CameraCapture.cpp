#include "Orvi/Media/CameraCapture.h"

#include "Orvi/Concurrency/Latch.h"
#include "Orvi/Concurrency/RunOn.h"
#include "OrviCore/Codecs/JPEGEncoder.h"
#include "OrviPlatform/Camera/CameraPermission.h"
#include "OrviPlatform/Camera/QtCaptureSession.h"

#include <QCoroFuture>

#include <algorithm>
#include <cmath>
#include <cstring>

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

std::optional<std::vector<uint8_t>> jpegShot(const QImage& shot) {
    const QImage image = shot.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    auto surface = PixelSurface::make(image.width(), image.height());
    if (image.isNull() || !surface) {
        return std::nullopt;
    }
    auto rows = surface->bytes();
    const auto rowBytes = size_t(image.width()) * 4;
    for (int row = 0; row < image.height(); ++row) {
        std::memcpy(rows.data() + size_t(row) * size_t(surface->stride()), image.constScanLine(row),
                    rowBytes);
    }
    surface->markDirty();
    return JPEGEncoder::encode(*surface, 90);
}

} // namespace

CameraCapture::CameraCapture(std::shared_ptr<CaptureSession> session, std::shared_ptr<CameraThread> thread)
    : thread_(std::move(thread)), session_(std::move(session)) {}

std::unique_ptr<CameraCapture> CameraCapture::make() {
    auto thread = std::make_shared<CameraThread>();
    auto session = QtCaptureSession::make(thread, &jpegShot);
    return std::make_unique<CameraCapture>(std::move(session), std::move(thread));
}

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
    // What the camera offers may be known only once it runs.
    const Device chosen = session.input().value_or(*device);
    const auto flashes = session.supportedFlashModes();
    const bool flash =
        chosen.hasFlash && std::ranges::find(flashes, CaptureSession::FlashMode::on) != flashes.end();
    return Started{{flash, canSwitch, chosen.minZoom, std::min(chosen.maxZoom, zoomCap)}, chosen};
}

QCoro::Task<std::optional<CameraCapture::Started>> CameraCapture::start(bool front) {
    auto started = thread_->run([session = session_, front] { return configure(*session, front); });
    co_return co_await started;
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
    // The thread is held weakly: work on it may be the last to let it go.
    thread_->post(
        [session = session_, thread = std::weak_ptr(thread_), inFlight = inFlight_, settle, flash, rotation] {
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
                    if (const auto running = thread.lock()) {
                        running->post([inFlight, identifier] { inFlight->erase(*identifier); });
                    }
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
