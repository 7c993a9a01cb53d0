#include "OrviPlatform/Camera/CameraPreview.h"

#include <QPainter>
#include <QVideoFrame>

namespace orvi {

CameraPreview::CameraPreview(std::shared_ptr<CaptureSession> session, QWidget* parent)
    : QWidget(parent), session_(std::move(session)) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    if (!session_) {
        return;
    }
    following_ = session_->frames().follow(this, [this] {
        picture_ = session_->frames().newest().toImage();
        update();
    });
}

CameraPreview::~CameraPreview() = default;

void CameraPreview::showDevice(const std::optional<CaptureSession::Device>& device,
                               const Coordinated& coordinated) {
    const std::optional<std::string> id = device ? std::optional(device->id) : std::nullopt;
    if (id == device_) {
        return;
    }
    device_ = id;
    coordinator_ = id ? std::optional(RotationCoordinator{*id}) : std::nullopt;
    if (coordinated) {
        coordinated(coordinator_);
    }
}

void CameraPreview::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (picture_.isNull()) {
        return;
    }
    // Aspect fill: the larger of the two scales, centred.
    const QSizeF shown = QSizeF(picture_.size()).scaled(size(), Qt::KeepAspectRatioByExpanding);
    const QRectF target((width() - shown.width()) / 2, (height() - shown.height()) / 2, shown.width(),
                        shown.height());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, picture_);
}

} // namespace orvi
