#include "Orvi/Settings/ProfilePicture.h"

#include "Orvi/DesignSystem/ContactAvatar.h"
#include "Orvi/DesignSystem/SurfaceImage.h"
#include "Orvi/Media/FileBytes.h"
#include "OrviCore/Codecs/ImageDecoder.h"
#include "OrviPlatform/UI/Accessibility.h"

#include <QFile>
#include <QPainter>

#include <chrono>
#include <cmath>
#include <list>
#include <system_error>

namespace orvi {

namespace {

// The last pictures decoded, so that rebuilding a screen decodes nothing again.
struct DecodedPicture {
    std::filesystem::path file;
    std::filesystem::file_time_type modified;
    int side;
    QImage image;
};

constexpr std::size_t keptPictures = 4;

std::list<DecodedPicture>& decodedPictures() {
    static std::list<DecodedPicture> pictures;
    return pictures;
}

QImage cachedSquare(const std::filesystem::path& file, int side) {
    std::error_code failure;
    const auto modified = std::filesystem::last_write_time(file, failure);
    if (failure) {
        return {};
    }
    auto& pictures = decodedPictures();
    for (auto entry = pictures.begin(); entry != pictures.end(); ++entry) {
        if (entry->file == file && entry->modified == modified && entry->side == side) {
            pictures.splice(pictures.begin(), pictures, entry);
            return entry->image;
        }
    }
    QImage image = ProfilePicture::decodedSquare(file, side);
    pictures.push_front({file, modified, side, image});
    if (pictures.size() > keptPictures) {
        pictures.pop_back();
    }
    return image;
}

} // namespace

QImage ProfilePicture::decodedSquare(const std::filesystem::path& file, int side) {
    QFile input(QString::fromStdString(file.string()));
    if (!input.open(QIODevice::ReadOnly)) {
        return {};
    }
    const QByteArray bytes = input.readAll();
    const auto surface =
        ImageDecoder::decode(byteSpan(std::string_view(bytes.constData(), bytes.size())), side, side);
    if (!surface) {
        return {};
    }
    const QImage image = surfaceImage(*surface);
    const QImage filled = image.scaled(side, side, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    return filled.copy((filled.width() - side) / 2, (filled.height() - side) / 2, side, side);
}

namespace {

// The square cut to its circle, antialiased, so that a repaint is a single copy.
QImage circleOf(const QImage& square, qreal ratio) {
    if (square.isNull()) {
        return {};
    }
    QImage round(square.size(), QImage::Format_ARGB32_Premultiplied);
    round.fill(Qt::transparent);
    QPainter painter(&round);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QBrush(square));
    painter.drawEllipse(QRectF(round.rect()));
    painter.end();
    round.setDevicePixelRatio(ratio);
    return round;
}

} // namespace

ProfilePicture::ProfilePicture(QString name, std::optional<std::filesystem::path> file, int size,
                               QWidget* parent)
    : QWidget(parent), name_(std::move(name)), file_(std::move(file)), size_(size),
      initials_(new ContactAvatar(name_, size, this)) {
    setFixedSize(size, size);
    accessibility::setHidden(this);
    refresh(devicePixelRatioF());
}

void ProfilePicture::setPicture(QString name, std::optional<std::filesystem::path> file) {
    if (name == name_ && file == file_) {
        return;
    }
    name_ = std::move(name);
    file_ = std::move(file);
    initials_->setPerson(name_, std::nullopt);
    refresh(devicePixelRatioF());
}

QImage ProfilePicture::pictureAt(qreal ratio) const {
    return file_ ? circleOf(cachedSquare(*file_, static_cast<int>(std::ceil(size_ * ratio))), ratio)
                 : QImage();
}

void ProfilePicture::refresh(qreal ratio) {
    picture_ = pictureAt(ratio);
    initials_->setVisible(picture_.isNull());
    update();
}

void ProfilePicture::paint(QPainter& painter) {
    if (picture_.isNull()) {
        return;
    }
    // Drawn where the view went on to another pixel ratio: at that one from now on.
    if (const qreal ratio = painter.device()->devicePixelRatioF(); picture_.devicePixelRatio() != ratio) {
        if (QImage sharper = pictureAt(ratio); !sharper.isNull()) {
            picture_ = std::move(sharper);
        }
    }
    painter.drawImage(QRectF(rect()), picture_);
}

void ProfilePicture::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paint(painter);
}

} // namespace orvi
