#include "Orvi/Groups/GroupPicture.h"

#include "Orvi/Concurrency/RunOn.h"
#include "Orvi/DesignSystem/CentredPicture.h"
#include "Orvi/DesignSystem/OrviColours.h"
#include "Orvi/DesignSystem/OrviIcon.h"
#include "Orvi/DesignSystem/SurfaceImage.h"
#include "Orvi/Media/FileBytes.h"
#include "OrviCore/Codecs/ImageDecoder.h"
#include "OrviPlatform/Resources/Localization.h"
#include "OrviPlatform/UI/Accessibility.h"
#include "OrviPlatform/UI/Shapes.h"

#include <QCoroTask>
#include <QPainter>
#include <QThreadPool>

#include <cmath>

namespace orvi {

GroupPicture::GroupPicture(std::optional<std::filesystem::path> file, int size, std::optional<double> corner,
                           QWidget* parent)
    : QWidget(parent), size_(size), corner_(corner) {
    setFixedSize(size, size);
    showImage({});
    setFile(std::move(file));
}

void GroupPicture::setFile(std::optional<std::filesystem::path> file) {
    if (file == file_) {
        return; // the same file again needs no new read
    }
    file_ = std::move(file);
    if (!file_) {
        showImage({});
        return;
    }
    tasks_.start(load(*file_));
}

QCoro::Task<> GroupPicture::load(std::filesystem::path file) {
    // Decoded at the tile's device pixels: the decoder shrinks larger files towards that while it reads.
    const auto pixels = static_cast<int64_t>(std::ceil(size_ * devicePixelRatioF()));
    auto decoding = [file, pixels] {
        const auto bytes = readFileBytes(file);
        auto decoded = bytes ? ImageDecoder::decode(byteSpan(*bytes), pixels, pixels) : std::nullopt;
        return decoded ? surfaceImage(*decoded) : QImage();
    };
    QImage picture = co_await runOn(*QThreadPool::globalInstance(), std::move(decoding));
    if (file_ == file) {
        showImage(std::move(picture));
    }
}

void GroupPicture::showImage(QImage image) {
    image_ = std::move(image);
    const bool own = !image_.isNull();
    accessibility::setIdentifier(this, own ? "group-picture.chosen" : "group-picture.default");
    accessibility::setLabel(this, localized(own ? "join_group_picture" : "join_default_group_picture"));
    update();
    Q_EMIT loaded();
}

void GroupPicture::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF tile(0, 0, size_, size_);
    painter.setClipPath(continuousRoundedRect(tile, corner_.value_or(size_ * 0.5)));
    painter.fillRect(tile, colorFromARGB(OrviColour::iconDisc));
    if (!image_.isNull()) {
        painter.drawImage(centredPicture(image_.size(), tile, Qt::KeepAspectRatioByExpanding), image_);
        return;
    }
    const int side = static_cast<int>(std::lround(size_ * 0.42));
    const QPixmap icon = iconImage(OrviIcon::users, colorFromARGB(OrviColour::accent), QSize(side, side));
    const QSizeF drawn = icon.deviceIndependentSize();
    painter.drawPixmap(tile.center() - QPointF(drawn.width(), drawn.height()) / 2, icon);
}

} // namespace orvi
