#include "Orvi/Invites/StillPictureSession.h"

#include "Orvi/DesignSystem/SurfaceImage.h"
#include "Orvi/Media/FileBytes.h"
#include "OrviCore/Codecs/ImageDecoder.h"

#include <QLoggingCategory>
#include <QVideoFrame>
#include <QVideoFrameFormat>

#include <cstring>

namespace orvi {

namespace {

Q_LOGGING_CATEGORY(scannerLog, "app.orvi.scanner")

} // namespace

std::expected<QImage, StillPictureSession::Error>
StillPictureSession::load(const std::filesystem::path& file) {
    const auto bytes = readFileBytes(file);
    if (!bytes) {
        return std::unexpected(Error::unreadable);
    }
    // The decoder refuses a picture over its pixel cap as it refuses one that does not decode.
    const auto header = ImageDecoder::header(byteSpan(*bytes));
    auto decoded =
        header ? ImageDecoder::decode(byteSpan(*bytes), header->width, header->height) : std::nullopt;
    if (!decoded) {
        return std::unexpected(Error::undecodable);
    }
    return surfaceImage(*decoded).convertToFormat(QImage::Format_Grayscale8);
}

StillPictureSession::StillPictureSession(const std::filesystem::path& file) {
    if (auto loaded = load(file)) {
        picture_ = std::move(*loaded);
    } else {
        qCWarning(scannerLog) << "The scanner's picture is of no use:"
                              << (loaded.error() == Error::unreadable ? "unreadable" : "undecodable");
    }
}

std::optional<CaptureSession::Device> StillPictureSession::camera(Position position) {
    if (!picture_ || position != Position::back) {
        return std::nullopt;
    }
    return Device{.id = "still-picture", .position = Position::back};
}

void StillPictureSession::startRunning() {
    running_ = picture_.has_value();
    if (!running_) {
        return;
    }
    // The picture's luminance is all a reader of codes looks at.
    QVideoFrame frame(QVideoFrameFormat(picture_->size(), QVideoFrameFormat::Format_Y8));
    if (!frame.map(QVideoFrame::WriteOnly)) {
        return;
    }
    for (int y = 0; y < picture_->height(); ++y) {
        std::memcpy(frame.bits(0) + y * frame.bytesPerLine(0), picture_->constScanLine(y),
                    static_cast<std::size_t>(picture_->width()));
    }
    frame.unmap();
    frames_.push(frame);
}

int64_t StillPictureSession::capture(std::optional<FlashMode>, bool, ShotDone done) {
    done(Shot{std::nullopt, std::string("a still picture takes no photos")});
    return 0;
}

} // namespace orvi
