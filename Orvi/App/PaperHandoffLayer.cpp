#include "Orvi/App/PaperHandoffLayer.h"

#include "Orvi/App/AppCoordinator.h"
#include "Orvi/CanvasScreen/CanvasPaperFrame.h"
#include "OrviPlatform/UI/Accessibility.h"
#include "OrviPlatform/UI/Animation.h"
#include "OrviPlatform/UI/UIEnvironment.h"

#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

namespace orvi {

namespace {

constexpr double returnSeconds = 0.18;

double mix(double from, double to, double progress) {
    return from + progress * (to - from);
}

QRectF mix(QRectF from, QRectF to, double progress) {
    return QRectF(mix(from.left(), to.left(), progress), mix(from.top(), to.top(), progress),
                  mix(from.width(), to.width(), progress), mix(from.height(), to.height(), progress));
}

} // namespace

PaperHandoffLayer::PaperHandoffLayer(AppCoordinator& coordinator, QWidget* parent)
    : QWidget(parent), coordinator_(coordinator) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding); // the whole screen, in a layout's cell
    accessibility::setIdentifier(this, "root.paper-handoff");
    accessibility::setHidden(this);
    orvi::follow(&coordinator_, this, [this] {
        if (coordinator_.paperHandoff() != handoff_) {
            follow(coordinator_.paperHandoff());
        }
    });
}

PaperHandoffLayer::~PaperHandoffLayer() = default;

void PaperHandoffLayer::follow(std::shared_ptr<PaperHandoff> handoff) {
    disconnect(handoffChanges_);
    for (QVariantAnimation* animation : {progressAnimation_.data(), glideAnimation_.data()}) {
        if (animation) {
            animation->stop();
        }
    }
    handoff_ = std::move(handoff);
    setVisible(handoff_ != nullptr);
    if (!handoff_) {
        picture_ = {};
        pictureOf_ = {};
        return;
    }
    raise();
    if (pictureOf_ != handoff_->id()) {
        pictureOf_ = handoff_->id();
        picture_ = QPixmap::fromImage(handoff_->image());
    }
    shownProgress_ = handoff_->progress();
    destination_ = handoff_->destination();
    shownGlide_ = 1;
    handoffChanges_ = connect(handoff_.get(), &ObservableObject::changed, this, [this] { update(handoff_); });
    QWidget::update();
}

void PaperHandoffLayer::update(const std::shared_ptr<PaperHandoff>& handoff) {
    const bool still = UIEnvironment::shared().reduceMotion();
    if (handoff->progress() != shownProgress_ &&
        (!progressAnimation_ || progressAnimation_->endValue().toDouble() != handoff->progress())) {
        const double seconds = still                  ? 0
                               : handoff->returning() ? returnSeconds
                               : handoff->committed() ? PaperHandoff::travelSeconds
                                                      : 0;
        animate(progressAnimation_, shownProgress_, handoff->progress(), seconds);
    }
    if (handoff->destination() != destination_) {
        // The glide starts where the picture heads now, also in the middle of another glide.
        glideFrom_ = shownTarget();
        destination_ = handoff->destination();
        shownGlide_ = 0;
        animate(glideAnimation_, shownGlide_, 1,
                !still && handoff->committed() ? PaperHandoff::travelSeconds : 0);
    }
    QWidget::update();
}

void PaperHandoffLayer::animate(QPointer<QVariantAnimation>& animation, double& shown, double to,
                                double seconds) {
    if (animation) {
        animation->stop();
    }
    if (seconds <= 0) {
        shown = to;
        return;
    }
    const Animation curve = Animation::easeOut(seconds);
    auto* running = new QVariantAnimation(this);
    running->setStartValue(0.0);
    running->setEndValue(1.0);
    running->setDuration(curve.durationMs());
    connect(running, &QVariantAnimation::valueChanged, this,
            [this, &shown, from = shown, to, curve](const QVariant& elapsed) {
                shown = mix(from, to, curve.value(elapsed.toDouble() * curve.duration));
                QWidget::update();
            });
    animation = running;
    running->start(QAbstractAnimation::DeleteWhenStopped);
}

double PaperHandoffLayer::aspect(const QImage& image) {
    const double height = image.height() <= 1 ? 1 : image.height();
    return image.width() / height;
}

QRectF PaperHandoffLayer::frame(QRectF source, QRectF target, double progress) {
    return mix(source, target, progress);
}

double PaperHandoffLayer::cornerRadius(double progress) {
    return (1 - progress) * 20 + progress * 12;
}

void PaperHandoffLayer::setVisible(bool visible) {
    QWidget::setVisible(visible && handoff_ != nullptr);
}

QRectF PaperHandoffLayer::container() const {
    return QRectF(mapTo(window(), QPoint(0, 0)), QSizeF(size()));
}

QRectF PaperHandoffLayer::shownTarget() const {
    const QRectF to =
        destination_ ? *destination_ : canvasPaperFrame(container(), float(aspect(handoff_->image())));
    return shownGlide_ < 1 ? mix(glideFrom_, to, shownGlide_) : to;
}

QRectF PaperHandoffLayer::drawnFrame() const {
    return handoff_ ? frame(handoff_->source(), shownTarget(), shownProgress_) : QRectF();
}

void PaperHandoffLayer::paintEvent(QPaintEvent*) {
    if (!handoff_ || picture_.isNull()) {
        return;
    }
    const QRectF drawn = drawnFrame().translated(-container().topLeft());
    if (drawn.isEmpty()) {
        return;
    }
    QPainter painter(this);
    drawPicture(painter, picture_, drawn, shownProgress_);
}

void PaperHandoffLayer::drawPicture(QPainter& painter, const QPixmap& picture, QRectF drawn,
                                    double progress) {
    if (picture.isNull() || drawn.isEmpty()) {
        return;
    }
    painter.save();
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    const double radius = cornerRadius(progress);
    clip.addRoundedRect(drawn, radius, radius);
    painter.setClipPath(clip);
    const QSizeF size = QSizeF(picture.size()).scaled(drawn.size(), Qt::KeepAspectRatioByExpanding);
    const QRectF placed(drawn.center() - QPointF(size.width() / 2, size.height() / 2), size);
    painter.drawPixmap(placed, picture, QRectF(picture.rect()));
    painter.restore();
}

} // namespace orvi
