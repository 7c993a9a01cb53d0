#include "Orvi/NewNote/Camera/CameraView.h"

#include "Orvi/DesignSystem/CentredPicture.h"
#include "Orvi/DesignSystem/OrviBackButton.h"
#include "Orvi/DesignSystem/OrviButton.h"
#include "Orvi/DesignSystem/OrviColours.h"
#include "Orvi/DesignSystem/OrviIcon.h"
#include "Orvi/DesignSystem/OrviIconButton.h"
#include "Orvi/DesignSystem/OrviSpinner.h"
#include "Orvi/DesignSystem/OrviTextStyle.h"
#include "Orvi/NewNote/Camera/CameraScreenRules.h"
#include "Orvi/Tools/FanBubbles.h"
#include "OrviPlatform/Camera/CameraPreview.h"
#include "OrviPlatform/Camera/VolumeShutter.h"
#include "OrviPlatform/Resources/Localization.h"
#include "OrviPlatform/UI/Accessibility.h"
#include "OrviPlatform/UI/DesktopWays.h"
#include "OrviPlatform/UI/Label.h"
#include "OrviPlatform/UI/UIEnvironment.h"

#include <QAbstractButton>
#include <QLabel>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTouchEvent>
#include <QVBoxLayout>

#include <cmath>

namespace orvi {

namespace {

constexpr int headerHeight = 56;
constexpr int controlHeight = 96;
constexpr int bandHeight = 80;

// The flash bubble: the bolt, crossed out while off, with the automatic mark beside it.
class FlashBubble : public FanBubble {
  public:
    FlashBubble(CameraFlash flash, std::function<void()> cycle, QWidget* parent)
        : FanBubble(side, flash != CameraFlash::off, flash != CameraFlash::off, std::move(cycle), parent),
          flash_(flash) {
        accessibility::setIdentifier(this, "camera.flash");
        const char* label = flash == CameraFlash::off         ? "camera_flash_off"
                            : flash == CameraFlash::automatic ? "camera_flash_auto"
                                                              : "camera_flash_on";
        accessibility::setLabel(this, localized(label));
    }

  protected:
    void paintFace(QPainter& painter, const QRectF& circle) override {
        const bool on = flash_ != CameraFlash::off;
        const QPixmap bolt = iconImage(on ? OrviIcon::zap : OrviIcon::zapOff,
                                       colorFromARGB(on ? OrviColour::accent : OrviColour::text), {18, 18});
        const QString mark =
            flash_ == CameraFlash::automatic ? localized("camera_flash_auto_mark") : QString();
        const QFont font = fontOf(OrviTextStyle::labelSmall);
        const double markWidth = mark.isEmpty() ? 0 : 1 + QFontMetricsF(font).horizontalAdvance(mark);
        const double left = circle.center().x() - (18 + markWidth) / 2;
        painter.drawPixmap(QPointF(left, circle.center().y() - 9), bolt);
        if (!mark.isEmpty()) {
            painter.setFont(font);
            painter.setPen(colorFromARGB(OrviColour::text));
            painter.drawText(QRectF(left + 19, circle.top(), markWidth, circle.height()), Qt::AlignVCenter,
                             mark);
        }
    }

  private:
    CameraFlash flash_;
};

// The zoom bubble: the factor as text, in the accent while zoomed in.
class ZoomBubble : public FanBubble {
  public:
    ZoomBubble(float zoom, std::function<void()> toggle, QWidget* parent)
        : FanBubble(side, CameraZoom::zoomed(zoom), CameraZoom::zoomed(zoom), std::move(toggle), parent),
          label_(QString::fromStdString(CameraZoom::label(zoom))), zoomed_(CameraZoom::zoomed(zoom)) {
        accessibility::setIdentifier(this, "camera.zoom");
        accessibility::setLabel(this, localizedFormat("camera_zoom", {label_}));
        setText(label_);
    }

  protected:
    void paintFace(QPainter& painter, const QRectF& circle) override {
        painter.setFont(fontOf(OrviTextStyle::labelLarge));
        painter.setPen(colorFromARGB(zoomed_ ? OrviColour::accent : OrviColour::text));
        painter.drawText(circle, Qt::AlignCenter, label_);
    }

  private:
    QString label_;
    bool zoomed_;
};

// The shutter: a ring on a dark disc around a white disc, or a spinner while the photo is added.
class ShutterButton : public QAbstractButton {
  public:
    ShutterButton(std::function<void()> shoot, QWidget* parent) : QAbstractButton(parent) {
        setFixedSize(72, 72);
        accessibility::setIdentifier(this, "camera.shutter");
        setCursor(Qt::PointingHandCursor);
        connect(this, &QAbstractButton::clicked, this, [shoot = std::move(shoot)] { shoot(); });
    }
    void present(bool importing, bool enabled) {
        importing_ = importing;
        setEnabled(enabled);
        accessibility::setLabel(this, localized(importing ? "camera_adding_photo" : "camera_take_photo"));
        turn_.setRunning(importing);
        update();
    }
    bool showsSpinner() const { return importing_; }

  protected:
    bool hitButton(const QPoint& position) const override {
        return QLineF(rect().center(), position).length() <= 36;
    }
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colorFromARGB(OrviColour::background));
        painter.drawEllipse(QRectF(0, 0, 72, 72));
        painter.setPen(QPen(colorFromARGB(OrviColour::accent), 3));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(QRectF(1.5, 1.5, 69, 69));
        if (importing_) {
            paintSpinnerArc(painter, QPointF(36, 36), 12, 3, colorFromARGB(OrviColour::accent),
                            turn_.angle());
            return;
        }
        painter.setPen(Qt::NoPen);
        painter.setOpacity(isEnabled() ? 1 : 0.5);
        painter.setBrush(Qt::white);
        painter.drawEllipse(QRectF(9, 9, 54, 54));
    }

  private:
    bool importing_ = false;
    SpinnerTurn turn_{this};
};

} // namespace

class CameraView::Header : public QWidget {
  public:
    Header(std::function<void()> back, QWidget* parent) : QWidget(parent) {
        auto* button = new OrviBackButton("camera.back", OrviColour::text, std::move(back), this);
        button->setGeometry(8, 6, OrviBackButton::side, OrviBackButton::side);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(rect(), colorFromARGB(OrviColour::fieldSurface));
    }
};

// Why the camera cannot be used, the one step that helps, and the photo library instead.
class CameraView::Message : public QWidget {
  public:
    Message(const std::string& titleKey, std::optional<std::pair<std::string, std::function<void()>>> action,
            std::function<void()> useGallery, QWidget* parent)
        : QWidget(parent) {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(32, 32, 32, 32);
        column->setSpacing(16);
        column->addStretch();
        auto* icon = new QLabel(this);
        icon->setPixmap(iconImage(OrviIcon::camera, colorFromARGB(OrviColour::text), {64, 64}));
        accessibility::setHidden(icon);
        column->addWidget(icon, 0, Qt::AlignHCenter);
        auto* title = new Label(localized(QString::fromStdString(titleKey)), this);
        title->setFont(fontOf(OrviTextStyle::bodyLarge));
        title->setWordWrap(true);
        title->setAlignment(Qt::AlignHCenter);
        title->setStyleSheet(QStringLiteral("color: %1").arg(styleSheetColour(OrviColour::text)));
        accessibility::setIdentifier(title, "camera.message");
        accessibility::setHeader(title);
        accessibility::setLabel(this, title->text());
        column->addWidget(title);
        if (action) {
            auto* allow = new OrviPrimaryButton(QString::fromStdString(action->first), false, std::nullopt,
                                                action->second, this);
            accessibility::setIdentifier(allow, "camera.allow");
            column->addWidget(allow);
        }
        auto* gallery = new OrviTextAction("camera_use_gallery", std::move(useGallery), this);
        accessibility::setIdentifier(gallery, "camera.gallery");
        column->addWidget(gallery, 0, Qt::AlignHCenter);
        column->addStretch();
    }
};

// The live picture or the fixture photo, the veil while a photo is taken, the notice banner at the
// top and the flash and zoom bubbles at the bottom; a pinch anywhere zooms.
class CameraView::Viewfinder : public QWidget {
  public:
    Viewfinder(CameraController& camera, const std::optional<std::vector<uint8_t>>& fixture, QWidget* parent)
        : QWidget(parent), camera_(camera) {
        accessibility::setIdentifier(this, "camera.viewfinder");
        setAttribute(Qt::WA_AcceptTouchEvents);
        grabGesture(Qt::PinchGesture);
        if (fixture) {
            fixture_ = QImage::fromData(fixture->data(), int(fixture->size()));
        } else {
            preview_ = new CameraPreview(camera.session(), this);
            preview_->setAttribute(Qt::WA_TransparentForMouseEvents);
        }
        // Over the picture while a photo is taken; it takes no touches.
        veil_ = new QWidget(this);
        veil_->setAttribute(Qt::WA_TransparentForMouseEvents);
        veil_->setStyleSheet(QStringLiteral("background: rgba(0, 0, 0, 77);"));
        veil_->hide();
        banner_ = new Label(QString(), this);
        banner_->setFont(fontOf(OrviTextStyle::bodyMedium));
        banner_->setWordWrap(true);
        banner_->setAlignment(Qt::AlignCenter);
        banner_->setContentsMargins(16, 10, 16, 10);
        banner_->setStyleSheet(
            QStringLiteral("color: %1; background: %2; border-radius: 18px;")
                .arg(styleSheetColour(OrviColour::text), styleSheetColour(OrviColour::surface, 240)));
        accessibility::setIdentifier(banner_, "camera.message");
        banner_->hide();
    }
    CameraPreview* preview() const { return preview_; }

    void present(const std::optional<std::string>& message) {
        if (preview_) {
            QPointer<CameraController> camera(&camera_);
            preview_->showDevice(
                camera_.device(), [camera](std::optional<CameraPreview::RotationCoordinator> made) {
                    if (camera) {
                        camera->setCaptureAngle(made ? std::optional(made->horizonLevelCaptureAngle)
                                                     : std::nullopt);
                    }
                });
        }
        veil_->setVisible(camera_.step().isCapturing());
        banner_->setVisible(message.has_value());
        if (message) {
            banner_->setText(localized(QString::fromStdString(*message)));
        }
        // The bubbles are made anew for what they show now; one of them may be handling its tap.
        for (const auto& bubble : bubbles_) {
            if (bubble) {
                bubble->hide();
                bubble->deleteLater();
            }
        }
        bubbles_.clear();
        for (const auto& placed : CameraScreenRules::bubbles(camera_.abilities(), width(), bandHeight)) {
            FanBubble* bubble = nullptr;
            if (placed.kind == CameraScreenRules::Bubble::Kind::flash) {
                bubble = new FlashBubble(
                    camera_.flash(), [this] { camera_.cycleFlash(); }, this);
            } else {
                bubble = new ZoomBubble(
                    camera_.zoom(), [this] { camera_.toggleZoom(); }, this);
            }
            const double top = height() - bandHeight;
            bubble->move(int(std::lround(placed.x - FanBubble::side / 2.0)),
                         int(std::lround(top + placed.y - FanBubble::side / 2.0)));
            bubble->show();
            bubbles_.emplace_back(bubble);
        }
        update();
    }

  protected:
    void resizeEvent(QResizeEvent*) override {
        if (preview_) {
            preview_->setGeometry(rect());
        }
        veil_->setGeometry(rect());
        const int bannerWidth = width() - 32;
        banner_->setFixedWidth(bannerWidth);
        banner_->adjustSize();
        banner_->move(16, 16);
    }
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        if (!preview_) {
            painter.fillRect(rect(), Qt::black);
            if (!fixture_.isNull()) {
                painter.setRenderHint(QPainter::SmoothPixmapTransform);
                painter.drawImage(
                    centredPicture(fixture_.size(), QRectF(rect()), Qt::KeepAspectRatioByExpanding),
                    fixture_);
            }
        }
    }
    void wheelEvent(QWheelEvent* event) override {
        if (event->modifiers() & Qt::ControlModifier) {
            camera_.pinch(std::pow(1.0015, event->angleDelta().y()));
            camera_.endPinch();
        }
    }
    bool event(QEvent* event) override {
        switch (event->type()) {
        case QEvent::NativeGesture: {
            auto* gesture = static_cast<QNativeGestureEvent*>(event);
            if (gesture->gestureType() == Qt::ZoomNativeGesture) {
                magnify(pinchScale_ * (1 + gesture->value()));
            } else if (gesture->gestureType() == Qt::EndNativeGesture) {
                endMagnify();
            }
            return true;
        }
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
            touched(static_cast<QTouchEvent*>(event));
            return true;
        case QEvent::TouchEnd:
        case QEvent::TouchCancel:
            spanStart_.reset();
            endMagnify();
            return true;
        default:
            return QWidget::event(event);
        }
    }

  private:
    void touched(QTouchEvent* event) {
        const auto& points = event->points();
        if (points.size() < 2) {
            return;
        }
        const QPointF d = points[0].position() - points[1].position();
        const double span = std::hypot(d.x(), d.y());
        if (!spanStart_ || *spanStart_ <= 0) {
            spanStart_ = span;
            return;
        }
        magnify(span / *spanStart_);
    }
    // Changes under a hundredth of the scale are not passed on.
    void magnify(double scale) {
        pinchScale_ = scale;
        if (std::abs(scale - reported_) < 0.01) {
            return;
        }
        reported_ = scale;
        camera_.pinch(scale);
    }
    void endMagnify() {
        pinchScale_ = 1;
        reported_ = 1;
        camera_.endPinch();
    }

    CameraController& camera_;
    QImage fixture_;
    CameraPreview* preview_ = nullptr;
    QWidget* veil_;
    QLabel* banner_;
    std::vector<QPointer<FanBubble>> bubbles_;
    std::optional<double> spanStart_;
    double pinchScale_ = 1;
    double reported_ = 1;
};

// The shutter between an empty space and the camera switch; drawn only while the camera can be used.
class CameraView::ControlBar : public QWidget {
  public:
    ControlBar(std::function<void()> shoot, std::function<void()> switchCamera, QWidget* parent)
        : QWidget(parent) {
        shutter_ = new ShutterButton(std::move(shoot), this);
        switch_ = new OrviIconButton(OrviIcon::switchCamera, 48, colorFromARGB(OrviColour::accent),
                                     std::move(switchCamera), this);
        switch_->setIconSide(28);
        switch_->setDisabledOpacity(0.5);
        accessibility::setIdentifier(switch_, "camera.switch");
        accessibility::setLabel(switch_, localized("camera_switch"));
    }
    void present(bool shown, bool importing, bool enabled, bool canSwitch) {
        shown_ = shown;
        shutter_->present(importing, enabled);
        switch_->setVisible(canSwitch);
        switch_->setEnabled(enabled);
        // Transparent controls take no presses either.
        setAttribute(Qt::WA_TransparentForMouseEvents, !shown);
        shutter_->setVisible(shown);
        if (!shown) {
            switch_->hide();
        }
        update();
    }

  protected:
    void resizeEvent(QResizeEvent*) override {
        const int centre = width() / 2;
        shutter_->move(centre - 36, (height() - 72) / 2);
        switch_->move(centre + 36 + 40, (height() - 48) / 2);
    }
    void paintEvent(QPaintEvent*) override {
        if (shown_) {
            QPainter(this).fillRect(rect(), colorFromARGB(OrviColour::fieldSurface));
        }
    }

  private:
    ShutterButton* shutter_;
    OrviIconButton* switch_;
    bool shown_ = false;
};

CameraView::CameraView(std::unique_ptr<CameraController> camera, Actions actions,
                       std::optional<std::vector<uint8_t>> fixtureShot, QWidget* parent)
    : QWidget(parent), camera_(std::move(camera)), actions_(std::move(actions)),
      fixtureShot_(std::move(fixtureShot)) {
    accessibility::setIdentifier(this, "screen.camera");
    accessibility::setLabel(this, localized("new_note_take_photo"));
    accessibility::setModal(this);
    header_ = new Header([this] { actions_.cancel(); }, this);
    desktop::onEscape(this, [this] {
        actions_.cancel();
        return true;
    });
    controls_ = new ControlBar([this] { takePhoto(); },
                               [this] {
                                   if (shutterEnabled()) {
                                       tasks_.start(camera_->switchCamera());
                                   }
                               },
                               this);
    shutter_ = new VolumeShutter(this);
    shutter_->setShoot([this] { takePhoto(); });
    connect(camera_.get(), &ObservableObject::changed, this, [this] { refresh(); });
    refresh();
}

CameraView::~CameraView() {
    // What the camera reports while its work ends rebuilds nothing: the parent may be coming apart.
    disconnect(camera_.get(), nullptr, this, nullptr);
    endWork();
    camera_->stop();
}

void CameraView::setImporting(bool importing) {
    if (importing_ != importing) {
        importing_ = importing;
        refresh();
    }
}

void CameraView::setImportError(std::optional<std::string> key) {
    if (importError_ == key) {
        return;
    }
    importError_ = std::move(key);
    if (importError_) {
        camera_->importFailed();
    }
    refresh();
}

bool CameraView::shutterEnabled() const {
    return CameraScreenRules::shutterEnabled(camera_->access(), importing_, camera_->step());
}

void CameraView::takePhoto() {
    if (!shutterEnabled()) {
        return;
    }
    tasks_.start(shoot(fixtureShot_));
}

QCoro::Task<> CameraView::shoot(std::optional<std::vector<uint8_t>> fixture) {
    auto shooting = camera_->shoot(std::move(fixture));
    auto bytes = co_await shooting;
    if (!bytes) {
        co_return;
    }
    if (camera_->front() && actions_.selfie) {
        actions_.selfie();
    }
    actions_.captured(std::move(*bytes));
}

void CameraView::start() {
    tasks_.start(camera_->start(fixtureShot_.has_value()));
}

void CameraView::scenePhaseChanged(ScenePhase phase) {
    if (phase == ScenePhase::active) {
        start();
    } else {
        camera_->stop();
    }
}

void CameraView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!phases_) {
        // The screen shows in front; only changes from there count. The watch looks at the window
        // but goes with the screen.
        phases_ = new ScenePhaseWatch(window());
        phases_->setParent(this);
        connect(phases_, &ScenePhaseWatch::phaseChanged, this, [this](ScenePhase phase) {
            if (std::exchange(phase_, phase) != phase) {
                scenePhaseChanged(phase);
            }
        });
    }
    start();
}

void CameraView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    camera_->stop();
}

void CameraView::resizeEvent(QResizeEvent*) {
    place();
}

void CameraView::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), colorFromARGB(OrviColour::background));
}

void CameraView::place() {
    header_->setGeometry(0, 0, width(), headerHeight);
    controls_->setGeometry(0, height() - controlHeight, width(), controlHeight);
    const QRect area(0, headerHeight, width(), std::max(0, height() - headerHeight - controlHeight));
    for (QWidget* content : std::initializer_list<QWidget*>{message_, viewfinder_}) {
        if (content) {
            content->setGeometry(area);
        }
    }
    if (viewfinder_) {
        viewfinder_->present(CameraScreenRules::messageText(camera_->step(), importError_));
    }
}

void CameraView::refresh() {
    using Area = CameraScreenRules::Area;
    const Area area = CameraScreenRules::area(camera_->access(), camera_->step());
    // Each message is made for its area; the viewfinder stays while the camera can be used. What
    // goes may be handling a press of its own.
    auto retire = [](auto& content) {
        content->hide();
        content->deleteLater();
        content = nullptr;
    };
    if (area != Area::viewfinder && viewfinder_) {
        retire(viewfinder_);
    }
    if (message_ && message_->property("area").toInt() != int(area)) {
        retire(message_);
    }
    if (area == Area::viewfinder && !viewfinder_) {
        viewfinder_ = new Viewfinder(*camera_, fixtureShot_, this);
        viewfinder_->lower();
        viewfinder_->show();
    }
    if (!message_ && area != Area::viewfinder && area != Area::nothing) {
        std::optional<std::pair<std::string, std::function<void()>>> action;
        if (area == Area::askAccess) {
            action = {{"camera_allow", [this] { tasks_.start(camera_->requestAccess()); }}};
        } else if (area == Area::openSettings) {
            action = {{"camera_open_settings", [this] {
                           if (actions_.openSettings) {
                               actions_.openSettings();
                           }
                       }}};
        }
        message_ = new Message(
            area == Area::unavailable ? "camera_unavailable" : "camera_access_needed", std::move(action),
            [this] { actions_.useGallery(); }, this);
        message_->setProperty("area", int(area));
        message_->show();
    }
    const auto& abilities = camera_->abilities();
    controls_->present(CameraScreenRules::controlsShown(camera_->access(), camera_->step()), importing_,
                       shutterEnabled(), abilities && abilities->canSwitch && !fixtureShot_);
    // No viewfinder, no hardware shutter.
    shutter_->setEnabled(shutterEnabled() && viewfinder_);
    place();
}

} // namespace orvi
