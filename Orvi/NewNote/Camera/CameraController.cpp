#include "Orvi/NewNote/Camera/CameraController.h"

namespace orvi {

CameraController::CameraController(std::unique_ptr<CameraCapture> capture, ReadAccess readAccess,
                                   AskAccess askAccess, QObject* parent)
    : ObservableObject(parent), capture_(std::move(capture)),
      readAccess_(readAccess ? std::move(readAccess) : ReadAccess(&CameraCapture::access)),
      askAccess_(askAccess ? std::move(askAccess) : AskAccess(&CameraCapture::requestAccess)) {}

void CameraController::storeAccess(CameraAccess access) {
    assign(access_, std::optional(access));
}

QCoro::Task<> CameraController::start(bool fixture) {
    storeAccess(fixture ? CameraAccess::allowed : readAccess_());
    if (access_ != CameraAccess::allowed || running_) {
        co_return;
    }
    if (fixture) {
        assign(abilities_, std::optional(CameraAbilities{true, false, 1, 1}));
        co_return;
    }
    // Set before the wait, so a second start while this one waits does nothing.
    running_ = true;
    auto started = co_await capture_->start(front_);
    if (!started) {
        running_ = false;
        assign(step_, CameraStep::unavailable());
        co_return;
    }
    assign(abilities_, std::optional(started->abilities));
    assign(device_, std::optional(started->device));
    assign(zoom_, CameraZoom::clamp(zoom_, started->abilities.minZoom, started->abilities.maxZoom));
    capture_->setZoom(zoom_);
    // A camera that starts after none would is there again.
    if (step_.isUnavailable()) {
        assign(step_, CameraStep::viewfinder());
    }
}

void CameraController::stop() {
    if (running_) {
        running_ = false;
        capture_->stop();
    }
}

QCoro::Task<> CameraController::requestAccess() {
    auto asked = co_await askAccess_();
    storeAccess(asked);
    if (access_ == CameraAccess::allowed) {
        co_await start(false);
    }
}

QCoro::Task<> CameraController::switchCamera() {
    assign(front_, !front_);
    // The service replaces the input on its running session; there is no stop in between.
    running_ = false;
    assign(zoom_, 1.0f);
    co_await start(false);
}

void CameraController::zoomTo(float factor) {
    if (!abilities_) {
        return;
    }
    assign(zoom_, CameraZoom::clamp(factor, abilities_->minZoom, abilities_->maxZoom));
    capture_->setZoom(zoom_);
}

void CameraController::pinch(double magnification) {
    if (!pinchStart_) {
        pinchStart_ = zoom_;
    }
    zoomTo(*pinchStart_ * float(magnification));
}

QCoro::Task<std::optional<std::vector<uint8_t>>>
CameraController::shoot(std::optional<std::vector<uint8_t>> fixture) {
    const CameraStep next = CameraFlow::shoot(step_);
    if (next == step_) {
        co_return std::nullopt;
    }
    assign(step_, next);
    if (fixture) {
        assign(step_, CameraStep::viewfinder());
        co_return fixture;
    }
    auto shot = co_await capture_->shoot(flash_, captureAngle_.value_or(defaultRotation));
    if (!shot) {
        assign(step_, CameraFlow::captureFailed());
        co_return std::nullopt;
    }
    assign(step_, CameraStep::viewfinder());
    co_return std::optional(std::move(*shot));
}

} // namespace orvi
