#include "Orvi/Invites/ScannerController.h"

#include <QCoreApplication>

namespace orvi {

ScannerController::ScannerController(std::string inviteHost, std::unique_ptr<QRScanning> capture,
                                     CameraPermission permission)
    : gate_(std::move(inviteHost)), capture_(std::move(capture)), permission_(std::move(permission)) {}

QCoro::Task<> ScannerController::resume(bool fixture) {
    assign(access_, fixture ? CameraAccess::allowed : permission_.read());
    if (access_ != CameraAccess::allowed || running_ || accepted_ || fixture) {
        co_return;
    }
    running_ = true; // before suspending, so a second resume stops above
    // Each text and stop crosses to the main thread on its own, to a controller that may have gone.
    auto onCode = [this, alive = tasks_.alive()](QString text) {
        QMetaObject::invokeMethod(
            qApp,
            [this, alive, text] {
                if (alive) {
                    handle(text);
                }
            },
            Qt::QueuedConnection);
    };
    auto onStopped = [this, alive = tasks_.alive()] {
        QMetaObject::invokeMethod(
            qApp,
            [this, alive] {
                if (alive) {
                    cameraStopped();
                }
            },
            Qt::QueuedConnection);
    };
    auto started = co_await capture_->start(std::move(onCode), std::move(onStopped));
    if (started) {
        assign(unavailable_, false);
        assign(device_, started->device);
        assign(cameraOn_, true);
        assign(hasTorch_, started->hasTorch);
        assign(torchOn_, false);
    } else {
        running_ = false;
        assign(unavailable_, true);
    }
}

void ScannerController::stop() {
    if (!running_) {
        return;
    }
    running_ = false;
    assign(torchOn_, false);
    assign(cameraOn_, false);
    capture_->stop();
}

QCoro::Task<> ScannerController::requestAccess() {
    const CameraAccess answer = co_await permission_.request();
    assign(access_, answer);
    if (answer == CameraAccess::allowed) {
        co_await resume(false);
    }
}

void ScannerController::cameraStopped() {
    if (!running_) {
        return;
    }
    running_ = false;
    assign(torchOn_, false);
    assign(hasTorch_, false);
    assign(cameraOn_, false);
    assign(device_, std::nullopt);
    assign(unavailable_, true);
}

void ScannerController::toggleTorch() {
    assign(torchOn_, !torchOn_);
    capture_->setTorch(torchOn_);
}

void ScannerController::handle(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    auto outcome =
        gate_.consider(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    if (auto* accepted = std::get_if<ScanGate::Accepted>(&outcome)) {
        assign(accepted_, std::move(accepted->route));
    } else if (std::holds_alternative<ScanGate::Rejected>(outcome)) {
        assign(showNotOrvi_, true);
    }
}

void ScannerController::scanNextFixture(const std::vector<QString>& codes) {
    if (codes.empty()) {
        return;
    }
    const auto index = std::min<int64_t>(nextFixture_, static_cast<int64_t>(codes.size()) - 1);
    ++nextFixture_;
    handle(codes[static_cast<std::size_t>(index)]);
    handle(codes[static_cast<std::size_t>(index)]);
}

} // namespace orvi
