#include "Orvi/Tools/CanvasHeader.h"

#include "Orvi/Canvas/Model/CanvasModel.h"
#include "Orvi/DesignSystem/KeyWindowSafeAreaInsets.h"
#include "Orvi/DesignSystem/OrviBackButton.h"
#include "Orvi/DesignSystem/OrviColours.h"
#include "Orvi/DesignSystem/OrviSpinner.h"
#include "Orvi/Tools/FanColours.h"
#include "Orvi/Tools/UndoHoldToClearButton.h"
#include "OrviPlatform/Resources/Localization.h"
#include "OrviPlatform/UI/Accessibility.h"
#include "OrviPlatform/UI/DesktopWays.h"

#include <QAccessibleActionInterface>
#include <QPainter>

#include <cmath>

namespace orvi {

namespace {

constexpr int edge = 8;
constexpr int pairSpacing = 16;
constexpr QSize iconSide(24, 24);

QColor colour(uint32_t argb) {
    return QColor::fromRgba(argb);
}

// The accent disc with the paper plane, or a spinner while a send runs.
class SendButton : public QAbstractButton {
  public:
    explicit SendButton(std::function<void()> action) {
        accessibility::setIdentifier(this, "canvas.post");
        setFixedSize(44, 44);
        setCursor(Qt::PointingHandCursor);
        connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] { action(); });
    }

    void show(bool canPost, bool posting) {
        setEnabled(canPost);
        posting_ = posting;
        accessibility::setLabel(this, localized(posting ? "canvas_posting" : "canvas_post"));
        turn_.setRunning(posting);
        update();
    }

  protected:
    bool hitButton(const QPoint& position) const override {
        const QPointF offset = QPointF(position) - QRectF(rect()).center();
        return std::hypot(offset.x(), offset.y()) <= 20;
    }
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF disc = QRectF(rect()).adjusted(2, 2, -2, -2);
        painter.setPen(Qt::NoPen);
        QColor fill = colour(OrviColour::accent);
        fill.setAlphaF(isEnabled() ? 1 : fanColours::disabledOpacity);
        painter.setBrush(fill);
        painter.drawEllipse(disc);
        if (posting_) {
            paintSpinnerArc(painter, disc.center(), 9, 2.5, colour(OrviColour::background), turn_.angle());
        } else {
            painter.drawPixmap(QPointF(disc.center().x() - iconSide.width() / 2.0,
                                       disc.center().y() - iconSide.height() / 2.0),
                               iconImage(OrviIcon::send, colour(OrviColour::background), iconSide));
        }
    }

  private:
    bool posting_ = false;
    SpinnerTurn turn_{this};
};

} // namespace

BandButton::BandButton(OrviIcon icon, const QString& label, bool enabled, const QString& identifier,
                       std::function<void()> action, QWidget* parent)
    : CircleButton(std::move(action), parent), icon_(icon) {
    accessibility::setIdentifier(this, identifier);
    accessibility::setLabel(this, localized(label));
    setFixedSize(side, side);
    setIconSize(iconSide);
    setEnabled(enabled);
}

void BandButton::setEnabled(bool enabled) {
    CircleButton::setEnabled(enabled);
    QColor tint = colour(OrviColour::accent);
    tint.setAlphaF(enabled ? 1 : fanColours::disabledOpacity);
    setIcon(iconImage(icon_, tint, iconSide));
}

BandTitle::BandTitle(const QString& textKey, QWidget* parent)
    : OrviText(localized(textKey), OrviTextStyle::titleMedium, ThemeColour::fixed(OrviColour::accent),
               parent) {
    QFont semibold = font();
    semibold.setWeight(QFont::DemiBold);
    setFont(semibold);
    setSingleLine(1);
    accessibility::setHeader(this);
}

EditorBand::EditorBand(const QString& identifier, std::function<void()> close, bool canUndo,
                       std::function<void()> undo, std::function<void()> clear, bool canRedo,
                       std::function<void()> redo, QWidget* parent, std::shared_ptr<ScreenClock> clock)
    : QWidget(parent), back_(new OrviBackButton(identifier + ".back", OrviColour::text, std::move(close))),
      undo_(new UndoHoldToClearButton(canUndo, std::move(undo), std::move(clear), std::move(clock))),
      redo_(new BandButton(OrviIcon::redo2, "canvas_redo", canRedo, identifier + ".redo", std::move(redo))) {
    for (QWidget* child :
         {static_cast<QWidget*>(back_), static_cast<QWidget*>(undo_), static_cast<QWidget*>(redo_)}) {
        child->setParent(this);
    }
    setFixedHeight(height);
    setMinimumWidth(2 * edge + back_->width() + 2 * (undo_->width() + pairSpacing));
    // Ctrl+Z and Ctrl+Shift+Z do what the pair's buttons do, while they may.
    desktop::onUndoRedo(
        this,
        [this] {
            if (undo_->isEnabled()) {
                accessibility::perform(undo_, QAccessibleActionInterface::pressAction());
            }
        },
        [this] {
            if (redo_->isEnabled()) {
                accessibility::perform(redo_, QAccessibleActionInterface::pressAction());
            }
        });
}

void EditorBand::setCanUndo(bool canUndo) {
    undo_->setEnabled(canUndo);
}

void EditorBand::setCanRedo(bool canRedo) {
    redo_->setEnabled(canRedo);
}

void EditorBand::setTrailing(QWidget* trailing) {
    if (trailing_ != trailing) {
        delete trailing_;
        trailing_ = trailing;
        if (trailing) {
            trailing->setParent(this);
            trailing->show();
        }
    }
    place();
}

void EditorBand::setFilled(bool filled) {
    filled_ = filled;
    update();
}

void EditorBand::setTrailingInset(int inset) {
    trailingInset_ = inset;
    place();
}

void EditorBand::paintEvent(QPaintEvent*) {
    if (filled_) {
        QPainter(this).fillRect(rect(), colour(OrviColour::fieldSurface));
    }
}

void EditorBand::resizeEvent(QResizeEvent*) {
    place();
}

void EditorBand::place() {
    const int middle = height / 2;
    back_->move(edge, middle - back_->height() / 2);
    // The pair is centred on the band, whatever stands at its sides.
    const int pair = undo_->width() + pairSpacing + redo_->width();
    const int left = (width() - pair) / 2;
    undo_->move(left, middle - undo_->height() / 2);
    redo_->move(left + undo_->width() + pairSpacing, middle - redo_->height() / 2);
    if (trailing_) {
        trailing_->move(width() - edge - trailingInset_ - trailing_->width(),
                        middle - trailing_->height() / 2);
    }
}

CanvasHeader::CanvasHeader(CanvasModel& model, std::function<void()> close, std::function<void()> post,
                           QWidget* parent, std::shared_ptr<ScreenClock> clock)
    : EditorBand(
          "canvas", std::move(close), false, [&model] { model.undo(); }, [&model] { model.clear(); }, false,
          [&model] { model.redo(); }, parent, std::move(clock)),
      model_(model), post_(std::move(post)) {
    setFilled(false);
    follow(&model, this, [this] { update(); });
}

bool CanvasHeader::hasSender(const CanvasModel& model) {
    const auto& target = model.setup().target();
    if (target.conversation() || target.peer()) {
        return model.setup().services().poster != nullptr;
    }
    return target.note() && model.setup().services().contributions != nullptr;
}

void CanvasHeader::update() {
    setCanUndo(model_.document().draft().canUndo());
    setCanRedo(model_.document().draft().canRedo());
    setTrailingInset(static_cast<int>(keyWindowSafeAreaInsets().right()));
    const bool sends = post_ && hasSender(model_);
    if (!sends) {
        setTrailing(nullptr);
        send_ = nullptr;
        return;
    }
    if (!send_) {
        send_ = new SendButton(post_);
        setTrailing(send_);
    }
    static_cast<SendButton*>(send_)->show(model_.posts().canPost(), model_.posts().posting());
}

} // namespace orvi
