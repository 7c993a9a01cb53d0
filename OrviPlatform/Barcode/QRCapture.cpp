#include "OrviPlatform/Barcode/QRCapture.h"

#include "OrviPlatform/Camera/QtCaptureSession.h"

#include <QCoroFuture>
#include <QVideoFrame>

#include <ZXing/ReadBarcode.h>

namespace orvi {

namespace {

// The frame's pixels as ZXing reads them: the luminance plane of planar and packed YUV, or the
// colour words of RGB, from which ZXing takes the luminance itself.
std::optional<ZXing::ImageView> luminanceView(const QVideoFrame& frame) {
    const uint8_t* bits = frame.bits(0);
    const int width = frame.width();
    const int height = frame.height();
    const int stride = frame.bytesPerLine(0);
    using Format = QVideoFrameFormat::PixelFormat;
    using ZXing::ImageFormat;
    switch (frame.pixelFormat()) {
    case Format::Format_Y8:
    case Format::Format_NV12:
    case Format::Format_NV21:
    case Format::Format_YUV420P:
    case Format::Format_YUV422P:
    case Format::Format_YV12:
    case Format::Format_IMC1:
    case Format::Format_IMC2:
    case Format::Format_IMC3:
    case Format::Format_IMC4:
        return ZXing::ImageView(bits, width, height, ImageFormat::Lum, stride);
    case Format::Format_YUYV:
        return ZXing::ImageView(bits, width, height, ImageFormat::Lum, stride, 2);
    case Format::Format_UYVY:
        return ZXing::ImageView(bits + 1, width, height, ImageFormat::Lum, stride, 2);
    case Format::Format_AYUV:
    case Format::Format_AYUV_Premultiplied:
        return ZXing::ImageView(bits + 1, width, height, ImageFormat::Lum, stride, 4);
    case Format::Format_ARGB8888:
    case Format::Format_ARGB8888_Premultiplied:
    case Format::Format_XRGB8888:
        return ZXing::ImageView(bits, width, height, ImageFormat::XRGB, stride);
    case Format::Format_BGRA8888:
    case Format::Format_BGRA8888_Premultiplied:
    case Format::Format_BGRX8888:
        return ZXing::ImageView(bits, width, height, ImageFormat::BGRX, stride);
    case Format::Format_ABGR8888:
    case Format::Format_XBGR8888:
        return ZXing::ImageView(bits, width, height, ImageFormat::XBGR, stride);
    case Format::Format_RGBA8888:
    case Format::Format_RGBX8888:
        return ZXing::ImageView(bits, width, height, ImageFormat::RGBX, stride);
    default:
        return std::nullopt;
    }
}

bool isText(ZXing::ContentType type) {
    return type == ZXing::ContentType::Text || type == ZXing::ContentType::GS1 ||
           type == ZXing::ContentType::ISO15434;
}

} // namespace

// Touched only on the reader's thread, after it is made.
struct QRCapture::State {
    std::shared_ptr<CaptureSession> session;
    OnCode onCode;
    OnStopped onStopped;
    std::optional<CaptureSession::Device> device;

    std::optional<Started> start(OnCode callback, OnStopped stopped);
    void torch(bool on);
    void deliver();
};

std::optional<QRCapture::Started> QRCapture::State::start(OnCode callback, OnStopped stopped) {
    onCode = std::move(callback);
    onStopped = std::move(stopped);
    if (!device) {
        const auto back = session->camera(CaptureSession::Position::back);
        if (!back || !session->canMakeInput(*back)) {
            return std::nullopt;
        }
        session->beginConfiguration();
        if (!session->canAddInput(*back) || !session->canAddOutput()) {
            session->commitConfiguration();
            return std::nullopt;
        }
        session->addInput(*back);
        session->addOutput();
        session->commitConfiguration();
        device = session->input().value_or(*back);
    }
    if (!session->isRunning()) {
        session->startRunning();
    }
    if (!session->isRunning()) {
        return std::nullopt;
    }
    // What the camera offers is read when the result is made.
    device = session->input().value_or(*device);
    return Started{*device, device->hasTorch};
}

void QRCapture::State::torch(bool on) {
    if (!device || !device->hasTorch || !session->lockForConfiguration()) {
        return;
    }
    session->setTorch(on);
    session->unlockForConfiguration();
}

void QRCapture::State::deliver() {
    if (!device || !onCode || !session->isRunning()) {
        return;
    }
    for (const auto& code : codes(session->frames().newest())) {
        onCode(code);
    }
}

QRCapture::QRCapture() : QRCapture(nullptr, std::make_shared<CameraThread>(QStringLiteral("app.orvi.qr"))) {}

QRCapture::QRCapture(std::shared_ptr<CaptureSession> session, std::shared_ptr<CameraThread> thread)
    : thread_(std::move(thread)), state_(std::make_shared<State>()) {
    // A reader takes no photos, so its session needs no encoder.
    state_->session = session ? std::move(session) : QtCaptureSession::make(thread_, {});
    following_ = state_->session->frames().follow(thread_->context(), [state = state_] { state->deliver(); });
    // Weakly: the session keeps the listener, and the state keeps the session.
    state_->session->onStoppedByItself([weak = std::weak_ptr<State>(state_)] {
        if (const auto state = weak.lock(); state && state->onStopped) {
            state->onStopped();
        }
    });
}

QRCapture::~QRCapture() = default;

const std::shared_ptr<CaptureSession>& QRCapture::session() const {
    return state_->session;
}

QCoro::Task<std::optional<QRCapture::Started>> QRCapture::start(OnCode onCode, OnStopped onStopped) {
    auto future =
        thread_->run([state = state_, onCode = std::move(onCode), onStopped = std::move(onStopped)] {
            return state->start(onCode, onStopped);
        });
    co_return co_await future;
}

void QRCapture::stop() {
    thread_->post([state = state_] {
        if (state->session->isRunning()) {
            state->session->stopRunning();
        }
        state->torch(false);
    });
}

void QRCapture::setTorch(bool on) {
    thread_->post([state = state_, on] { state->torch(on); });
}

std::vector<std::string> QRCapture::codes(const QVideoFrame& frame) {
    QVideoFrame mapped = frame;
    if (!mapped.isValid() || !mapped.map(QVideoFrame::ReadOnly)) {
        return {};
    }
    std::vector<std::string> texts;
    if (const auto view = luminanceView(mapped)) {
        const auto hints = ZXing::DecodeHints().setFormats(ZXing::BarcodeFormat::QRCode);
        for (const auto& result : ZXing::ReadBarcodes(*view, hints)) {
            if (result.isValid() && isText(result.contentType())) {
                texts.push_back(result.text());
            }
        }
    }
    mapped.unmap();
    return texts;
}

} // namespace orvi
