#include "Orvi/Invites/ScannerScreen.h"

#include "Orvi/DesignSystem/OrviBackButton.h"
#include "Orvi/DesignSystem/OrviButton.h"
#include "Orvi/DesignSystem/OrviColours.h"
#include "Orvi/DesignSystem/OrviHeader.h"
#include "Orvi/DesignSystem/OrviIcon.h"
#include "Orvi/DesignSystem/OrviLayout.h"
#include "Orvi/DesignSystem/RoundedFill.h"
#include "OrviPlatform/Camera/CameraPreview.h"
#include "OrviPlatform/Resources/Localization.h"
#include "OrviPlatform/UI/Accessibility.h"
#include "OrviPlatform/UI/Label.h"

#include <QAbstractButton>

#include <QPainter>
#include <QPainterPath>
#include <QStackedLayout>
#include <QVBoxLayout>
#include <array>

namespace orvi {

namespace {

// A button drawn entirely by `paint`.
class DrawnButton : public QAbstractButton {
  public:
    DrawnButton(std::function<void(QPainter&, const QRect&)> paint, std::function<void()> action)
        : paint_(std::move(paint)) {
        connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] { action(); });
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        paint_(painter, rect());
    }

  private:
    std::function<void(QPainter&, const QRect&)> paint_;
};

// The notice that a code is no invitation, on a nearly opaque card; a tap dismisses it.
class NoticeButton : public QAbstractButton {
  public:
    explicit NoticeButton(std::function<void()> action) {
        auto* padding = new QVBoxLayout(this);
        padding->setContentsMargins(16, 12, 16, 12);
        auto* label = layout::centredText(localized("scanner_not_invitation"), OrviTextStyle::bodyMedium,
                                          OrviColour::text);
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        padding->addWidget(label);
        setText(label->text());
        connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] { action(); });
    }
    QSize sizeHint() const override { return layout()->sizeHint(); }

  protected:
    void paintEvent(QPaintEvent*) override {
        QColor fill = QColor::fromRgba(OrviColour::surface);
        fill.setAlphaF(0.94f);
        paintRoundedFill(*this, 16, fill);
    }
};

// The picture, the frame over it, the notice at the top and the torch at the bottom.
class Viewfinder : public QWidget {
  public:
    QWidget* picture = nullptr;
    ScanFrame* frame = nullptr;
    QWidget* notice = nullptr;
    QWidget* torch = nullptr;

  protected:
    void resizeEvent(QResizeEvent*) override {
        picture->setGeometry(rect());
        const int side = qRound(width() * 0.72);
        const int fitted = std::min(side, height());
        frame->setGeometry((width() - fitted) / 2, (height() - fitted) / 2, fitted, fitted);
        const QSize noticeSize = notice->sizeHint().boundedTo(QSize(width() - 32, height()));
        notice->setGeometry((width() - noticeSize.width()) / 2, 16, noticeSize.width(), noticeSize.height());
        torch->setGeometry((width() - 56) / 2, height() - 24 - 56, 56, 56);
    }
};

} // namespace

QPainterPath ScanFrame::corners(QSizeF size) {
    const qreal w = size.width();
    const qreal h = size.height();
    const qreal a = 0.18 * std::min(w, h);
    constexpr qreal r = 10;
    QPainterPath path;
    // Each corner's point and the directions its two arms run in.
    const std::array<std::array<qreal, 4>, 4> marks{
        {{0, 0, 1, 1}, {w, 0, -1, 1}, {0, h, 1, -1}, {w, h, -1, -1}}};
    for (const auto& [x, y, dx, dy] : marks) {
        path.moveTo(x, y + dy * a);
        path.lineTo(x, y + dy * r);
        path.quadTo(x, y, x + dx * r, y);
        path.lineTo(x + dx * a, y);
    }
    return path;
}

void ScanFrame::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor::fromRgba(OrviColour::accent), 4, Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin));
    painter.drawPath(corners(size()));
    painter.setPen(QPen(QColor(255, 255, 255, qRound(0.6 * 255)), 1));
    painter.drawLine(QPointF(0.18 * width(), 0.5 * height()), QPointF(0.82 * width(), 0.5 * height()));
}

ScannerScreen::ScannerScreen(std::unique_ptr<ScannerController> controller,
                             std::shared_ptr<CaptureSession> session, Actions actions,
                             std::optional<std::vector<QString>> fixtureCodes, QWidget* parent)
    : QWidget(parent), controller_(std::move(controller)), actions_(std::move(actions)),
      fixtureCodes_(std::move(fixtureCodes)) {
    layout::prepareScreen(this, "route.scan");
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    stack->addLayout(
        backBar(new OrviBackButton("scanner.back", OrviColour::accent, [this] { actions_.back(); })));

    auto* area = new QWidget;
    area->setObjectName("scanner.area");
    area->setAttribute(Qt::WA_StyledBackground);
    area->setStyleSheet(QStringLiteral("#scanner\\.area{background:%1;border-radius:24px;}")
                            .arg(styleSheetColour(OrviColour::surface)));
    area_ = new QStackedLayout(area);
    area_->addWidget(nothing_ = new QWidget);

    auto* viewfinder = new Viewfinder;
    viewfinder_ = viewfinder;
    accessibility::setIdentifier(viewfinder_, "scanner.viewfinder");
    accessibility::setLabel(viewfinder_, localized("scanner_viewfinder"));
    auto* picture = new QWidget(viewfinder);
    auto* pictures = new QStackedLayout(picture);
    pictures->setStackingMode(QStackedLayout::StackAll);
    if (fixtureCodes_) {
        auto* fixture =
            new DrawnButton([](QPainter& painter, const QRect& rect) { painter.fillRect(rect, Qt::black); },
                            [this] { controller_->scanNextFixture(*fixtureCodes_); });
        accessibility::setIdentifier(fixture, "scanner.fixture");
        pictures->addWidget(fixture);
    } else {
        pictures->addWidget(preview_ = new CameraPreview(std::move(session)));
        unavailable_ =
            layout::centredText(localized("scanner_unavailable"), OrviTextStyle::bodyLarge, OrviColour::text);
        unavailable_->setAlignment(Qt::AlignCenter);
        accessibility::setIdentifier(unavailable_, "scanner.unavailable");
        pictures->addWidget(unavailable_);
    }
    viewfinder->picture = picture;
    viewfinder->frame = new ScanFrame(viewfinder);
    viewfinder->frame->setAttribute(Qt::WA_TransparentForMouseEvents);
    accessibility::setHidden(viewfinder->frame);

    auto* noticeButton = new NoticeButton([this] { controller_->dismissNotice(); });
    noticeButton->setParent(viewfinder);
    accessibility::setIdentifier(noticeButton, "scanner.not-orvi");
    viewfinder->notice = notice_ = noticeButton;

    auto* torch = new DrawnButton(
        [this](QPainter& painter, const QRect& rect) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(13, 16, 14, qRound(0.85 * 255)));
            painter.drawEllipse(rect);
            const QPixmap icon =
                iconImage(OrviIcon::flashlight,
                          QColor::fromRgba(controller_->torchOn() ? OrviColour::accent : OrviColour::text),
                          QSize(24, 24));
            painter.drawPixmap(rect.center() - QPoint(12, 12) + QPoint(1, 1), icon);
        },
        [this] { controller_->toggleTorch(); });
    accessibility::setIdentifier(torch, "scanner.torch");
    torch->setParent(viewfinder);
    viewfinder->torch = torch_ = torch;
    area_->addWidget(viewfinder_);

    area_->addWidget(askPanel_ = makePanel("scanner_allow_camera",
                                           [this] { tasks_.start(controller_->requestAccess()); }));
    area_->addWidget(settingsPanel_ =
                         makePanel("scanner_open_settings", [this] { actions_.openSettings(); }));
    area_->addWidget(restrictedPanel_ = makePanel({}, {}));
    auto* padded = new QVBoxLayout;
    padded->setContentsMargins(16, 0, 16, 0);
    padded->addWidget(area);
    stack->addLayout(padded, 1);

    auto* hint = layout::centredText(localized("scanner_hint"), OrviTextStyle::bodyLarge, OrviColour::muted);
    hint->setContentsMargins(24, 20, 24, 20);
    stack->addWidget(hint);
    follow(controller_.get(), this, [this] { refresh(); });
}

QWidget* ScannerScreen::makePanel(const QString& buttonKey, std::function<void()> action) {
    auto* panel = new QWidget;
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(16);
    column->addStretch(1);
    auto* icon = new Label;
    icon->setPixmap(iconImage(OrviIcon::scanQrCode, QColor::fromRgba(OrviColour::text), QSize(56, 56)));
    accessibility::setHidden(icon);
    column->addWidget(icon, 0, Qt::AlignHCenter);
    auto* message =
        layout::centredText(localized("scanner_permission"), OrviTextStyle::bodyLarge, OrviColour::text);
    accessibility::setIdentifier(message, "scanner.permission");
    column->addWidget(message);
    if (!buttonKey.isEmpty()) {
        auto* button = new OrviPrimaryButton(buttonKey, false, std::nullopt, std::move(action));
        accessibility::setIdentifier(button, "scanner.allow");
        column->addWidget(button);
    }
    column->addStretch(1);
    return panel;
}

void ScannerScreen::showEvent(QShowEvent*) {
    tasks_.start(controller_->resume(fixtureCodes_.has_value()));
}

void ScannerScreen::hideEvent(QHideEvent*) {
    controller_->stop();
}

void ScannerScreen::scenePhaseChanged(ScenePhase phase) {
    if (phase == ScenePhase::active) {
        tasks_.start(controller_->resume(fixtureCodes_.has_value()));
    } else {
        controller_->stop();
    }
}

void ScannerScreen::refresh() {
    const auto& access = controller_->access();
    area_->setCurrentWidget(!access                             ? nothing_
                            : *access == CameraAccess::allowed  ? viewfinder_
                            : *access == CameraAccess::notAsked ? askPanel_
                            : *access == CameraAccess::denied   ? settingsPanel_
                                                                : restrictedPanel_);
    if (unavailable_) {
        unavailable_->setVisible(controller_->unavailable());
        preview_->setVisible(!controller_->unavailable());
        // The picture needs no levelling here: the coordinator it makes is left unused.
        preview_->showDevice(controller_->device(), [](const auto&) {});
    }
    notice_->setVisible(controller_->showNotOrvi());
    torch_->setVisible(controller_->hasTorch());
    accessibility::setLabel(torch_,
                            localized(controller_->torchOn() ? "scanner_torch_off" : "scanner_torch_on"));
    torch_->update();
    if (const auto& route = controller_->accepted(); route && !opened_) {
        opened_ = true;
        controller_->stop();
        actions_.open(*route);
    }
}

} // namespace orvi
