#include "Orvi/DesignSystem/ContactAvatar.h"

#include "Orvi/Concurrency/RunOn.h"
#include "Orvi/DesignSystem/Initials.h"
#include "Orvi/DesignSystem/PeerAvatarLoader.h"
#include "OrviPlatform/UI/Accessibility.h"

#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QThreadPool>

#include <cmath>

namespace orvi {

namespace {

// The picture cropped to fill a square of `side` pixels; a null image when the file does not decode.
QImage decodedSquare(const std::filesystem::path& file, int side) {
    QImageReader reader(QString::fromStdString(file.string()));
    reader.setAutoTransform(true);
    const QSize full = reader.size();
    if (full.isValid() && !full.isEmpty()) {
        // Decoded straight at the size it fills, so a large photo never exists at full size.
        reader.setScaledSize(full.scaled(side, side, Qt::KeepAspectRatioByExpanding));
    }
    const QImage image = reader.read();
    if (image.isNull()) {
        return {};
    }
    const QImage filled = image.scaled(side, side, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    return filled.copy((filled.width() - side) / 2, (filled.height() - side) / 2, side, side);
}

} // namespace

ContactAvatar::ContactAvatar(QString name, int size, std::optional<std::string> userId, QWidget* parent)
    : QWidget(parent), name_(std::move(name)), size_(size), userId_(std::move(userId)) {
    setFixedSize(size, size);
    accessibility::setHidden(this);
}

void ContactAvatar::setPerson(QString name, std::optional<std::string> userId) {
    name_ = std::move(name);
    if (userId != userId_) {
        userId_ = std::move(userId);
        picture_ = {};
        ++loads_; // a load for the previous person never lands
        if (isVisible()) {
            load();
        }
    }
    update();
}

void ContactAvatar::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    load();
}

void ContactAvatar::load() {
    const std::shared_ptr<PeerAvatarLoader> loader = userId_ ? PeerAvatarLoader::of(this) : nullptr;
    if (!loader) {
        return;
    }
    const uint64_t load = ++loads_;
    const int side = static_cast<int>(std::ceil(size_ * devicePixelRatioF()));
    tasks_.start([](ContactAvatar& self, std::shared_ptr<PeerAvatarLoader> loader, std::string userId,
                    uint64_t load, int side) -> QCoro::Task<void> {
        std::string asked = userId;
        const std::optional<std::filesystem::path> file = co_await loader->file(std::move(asked));
        if (!file || self.loads_ != load) {
            co_return;
        }
        auto decode = [path = *file, side] { return decodedSquare(path, side); };
        QImage picture = co_await runOn(*QThreadPool::globalInstance(), std::move(decode));
        if (self.loads_ != load || self.userId_ != userId) {
            co_return;
        }
        picture.setDevicePixelRatio(self.devicePixelRatioF());
        self.picture_ = std::move(picture);
        self.update();
    }(*this, loader, *userId_, load, side));
}

void ContactAvatar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!picture_.isNull()) {
        QPainterPath circle;
        circle.addEllipse(QRectF(rect()));
        painter.setClipPath(circle);
        painter.drawImage(QRectF(rect()), picture_);
        return;
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xA6, 0xD9, 0x6A));
    painter.drawEllipse(rect());
    QFont font("Nunito");
    font.setWeight(QFont::Bold);
    font.setPixelSize(std::max(1, static_cast<int>(size_ * 0.36)));
    painter.setFont(font);
    painter.setPen(QColor(0x0D, 0x10, 0x0E));
    painter.drawText(rect(), Qt::AlignCenter, initials(name_));
}

} // namespace orvi
