#include "OrviPlatform/Camera/QtCaptureSession.h"

#include <QCamera>
#include <QCameraDevice>
#include <QImageCapture>
#include <QLoggingCategory>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QTransform>
#include <QVideoSink>

#include <cmath>

namespace orvi {

namespace {

Q_LOGGING_CATEGORY(cameraLog, "app.orvi.camera")

QCamera::FlashMode qtFlash(CaptureSession::FlashMode mode) {
    switch (mode) {
    case CaptureSession::FlashMode::off:
        return QCamera::FlashOff;
    case CaptureSession::FlashMode::automatic:
        return QCamera::FlashAuto;
    case CaptureSession::FlashMode::on:
        return QCamera::FlashOn;
    }
    return QCamera::FlashOff;
}

CaptureSession::Position positionOf(const QCameraDevice& device) {
    return device.position() == QCameraDevice::FrontFace ? CaptureSession::Position::front
                                                         : CaptureSession::Position::back;
}

std::optional<QCameraDevice> deviceWithID(const std::string& id) {
    for (const QCameraDevice& device : QMediaDevices::videoInputs()) {
        if (device.id().toStdString() == id) {
            return device;
        }
    }
    return std::nullopt;
}

} // namespace

struct QtCaptureSession::Objects {
    QMediaDevices devices;
    QMediaCaptureSession session;
    QVideoSink sink;
    std::unique_ptr<QCamera> camera;
    std::unique_ptr<QImageCapture> output;
};

std::shared_ptr<QtCaptureSession> QtCaptureSession::make(const std::shared_ptr<CameraThread>& thread,
                                                         Encode encode) {
    // The thread is held weakly: the last holder of the session may be work running on it.
    return std::shared_ptr<QtCaptureSession>(
        new QtCaptureSession(std::move(encode)),
        [weak = std::weak_ptr<CameraThread>(thread)](QtCaptureSession* session) {
            const auto thread = weak.lock();
            if (thread && !thread->isCurrent()) {
                thread->post([session] { delete session; });
            } else {
                delete session;
            }
        });
}

QtCaptureSession::QtCaptureSession(Encode encode) : encode_(std::move(encode)) {}

QtCaptureSession::~QtCaptureSession() {
    pending_.settleAll("the camera session ended");
    if (objects_) {
        objects_->session.setImageCapture(nullptr);
        objects_->session.setCamera(nullptr);
        objects_->session.setVideoSink(nullptr);
    }
}

QtCaptureSession::Objects& QtCaptureSession::objects() {
    if (!objects_) {
        objects_ = std::make_unique<Objects>();
        objects_->session.setVideoSink(&objects_->sink);
        // The sink may hand frames over on a thread of the backend's.
        QObject::connect(
            &objects_->sink, &QVideoSink::videoFrameChanged, &objects_->sink,
            [this](const QVideoFrame& frame) { frames_.push(frame); }, Qt::DirectConnection);
        QObject::connect(&objects_->devices, &QMediaDevices::videoInputsChanged, &objects_->devices,
                         [this] { checkDevicesStillThere(); });
    }
    return *objects_;
}

QCamera* QtCaptureSession::cameraObject() const {
    return objects_ ? objects_->camera.get() : nullptr;
}

std::optional<CaptureSession::Device> QtCaptureSession::camera(Position position) {
    objects();
    // The system's default camera first, when it is on that side.
    std::vector<QCameraDevice> candidates{QMediaDevices::defaultVideoInput()};
    for (const QCameraDevice& device : QMediaDevices::videoInputs()) {
        candidates.push_back(device);
    }
    for (const QCameraDevice& device : candidates) {
        if (!device.isNull() && positionOf(device) == position) {
            return Device{device.id().toStdString(), position};
        }
    }
    return std::nullopt;
}

bool QtCaptureSession::canMakeInput(const Device& device) {
    return deviceWithID(device.id).has_value();
}

bool QtCaptureSession::canAddInput(const Device& device) {
    return deviceWithID(device.id).has_value();
}

std::optional<CaptureSession::Device> QtCaptureSession::input() const {
    if (!input_) {
        return std::nullopt;
    }
    // What the camera offers is known once it is open.
    Device device = *input_;
    if (const QCamera* camera = cameraObject()) {
        device.hasFlash = camera->isFlashModeSupported(QCamera::FlashOn);
        device.hasTorch = camera->isTorchModeSupported(QCamera::TorchOn);
        device.minZoom = camera->minimumZoomFactor();
        device.maxZoom = std::max(device.minZoom, camera->maximumZoomFactor());
    }
    return device;
}

void QtCaptureSession::addInput(const Device& device) {
    const auto found = deviceWithID(device.id);
    if (!found) {
        return;
    }
    auto& qt = objects();
    qt.camera = std::make_unique<QCamera>(*found);
    QObject::connect(qt.camera.get(), &QCamera::errorOccurred, qt.camera.get(),
                     [this](QCamera::Error error, const QString& text) {
                         if (error != QCamera::NoError) {
                             cameraLost(text.isEmpty() ? "the camera failed" : text.toStdString());
                         }
                     });
    qt.session.setCamera(qt.camera.get());
    input_ = device;
}

void QtCaptureSession::removeInput() {
    auto& qt = objects();
    pending_.settleAll("the camera was replaced");
    qt.session.setCamera(nullptr);
    qt.camera.reset();
    input_.reset();
}

bool QtCaptureSession::hasOutput() const {
    return objects_ && objects_->output;
}

void QtCaptureSession::addOutput() {
    auto& qt = objects();
    qt.output = std::make_unique<QImageCapture>();
    QImageCapture* output = qt.output.get();
    QObject::connect(output, &QImageCapture::imageCaptured, output,
                     [this](int key, const QImage& image) { shotTaken(key, image); });
    QObject::connect(
        output, &QImageCapture::errorOccurred, output,
        [this](int key, QImageCapture::Error, const QString& text) {
            pending_.settle(key, {std::nullopt, text.isEmpty() ? "the shot failed" : text.toStdString()});
        });
    qt.session.setImageCapture(output);
}

bool QtCaptureSession::isRunning() const {
    const QCamera* camera = cameraObject();
    return camera && camera->isActive();
}

void QtCaptureSession::startRunning() {
    if (QCamera* camera = cameraObject()) {
        camera->start();
    }
}

void QtCaptureSession::stopRunning() {
    if (QCamera* camera = cameraObject()) {
        camera->stop();
    }
    pending_.settleAll("the camera stopped");
}

bool QtCaptureSession::lockForConfiguration() {
    return cameraObject() != nullptr;
}

void QtCaptureSession::setZoom(float factor) {
    if (QCamera* camera = cameraObject()) {
        camera->setZoomFactor(factor);
    }
}

void QtCaptureSession::setTorch(bool on) {
    QCamera* camera = cameraObject();
    const auto mode = on ? QCamera::TorchOn : QCamera::TorchOff;
    if (camera && camera->isTorchModeSupported(mode)) {
        camera->setTorchMode(mode);
    }
}

bool QtCaptureSession::hasVideoConnection() const {
    return cameraObject() && hasOutput();
}

bool QtCaptureSession::supportsRotation(double degrees) const {
    return std::isfinite(degrees) && std::fmod(degrees, 90) == 0;
}

std::vector<CaptureSession::FlashMode> QtCaptureSession::supportedFlashModes() const {
    std::vector<FlashMode> modes;
    if (const QCamera* camera = cameraObject()) {
        for (const auto mode : {FlashMode::off, FlashMode::automatic, FlashMode::on}) {
            if (camera->isFlashModeSupported(qtFlash(mode))) {
                modes.push_back(mode);
            }
        }
    }
    return modes;
}

int64_t QtCaptureSession::capture(std::optional<FlashMode> flash, bool, ShotDone done) {
    auto& qt = objects();
    if (flash && qt.camera) {
        qt.camera->setFlashMode(qtFlash(*flash));
    }
    // A capture that cannot start answers at once; its key is not one of the output's.
    const int key = qt.output && encode_ ? qt.output->capture() : -1;
    const int64_t id = pending_.add(key, std::move(done));
    if (key < 0) {
        pending_.settle(key, {std::nullopt, "the camera is not ready for a photo"});
    }
    return id;
}

void QtCaptureSession::shotTaken(int key, const QImage& image) {
    QImage turned = rotation_ == 0 ? image : image.transformed(QTransform().rotate(rotation_));
    auto bytes = encode_(turned);
    if (bytes) {
        pending_.settle(key, {std::move(bytes), std::nullopt});
    } else {
        pending_.settle(key, {std::nullopt, "the photo could not be encoded"});
    }
}

void QtCaptureSession::cameraLost(const std::string& reason) {
    qCWarning(cameraLog) << "camera lost:" << reason.c_str();
    if (QCamera* camera = cameraObject()) {
        camera->stop();
    }
    pending_.settleAll(reason);
    // Qt's camera reports itself active as soon as it is asked to start; a device that then cannot
    // deliver (busy, unplugged, a driver that fails) says so only here.
    if (stoppedByItself_) {
        stoppedByItself_();
    }
}

void QtCaptureSession::checkDevicesStillThere() {
    if (input_ && !deviceWithID(input_->id)) {
        cameraLost("the camera was disconnected");
    }
}

} // namespace orvi
