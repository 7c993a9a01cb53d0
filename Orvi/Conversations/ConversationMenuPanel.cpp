#include "Orvi/Conversations/ConversationMenuPanel.h"

#include "Orvi/Conversations/ConversationStyle.h"
#include "Orvi/DesignSystem/PlainButton.h"

#include "Orvi/DesignSystem/OrviIcon.h"
#include "Orvi/DesignSystem/OrviTextStyle.h"
#include "OrviPlatform/Resources/Localization.h"
#include "OrviPlatform/UI/Accessibility.h"
#include "OrviPlatform/UI/Animation.h"
#include "OrviPlatform/UI/Blur.h"
#include "OrviPlatform/UI/Shapes.h"
#include "OrviPlatform/UI/UIEnvironment.h"

#include <QAbstractButton>
#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace orvi {

namespace {

using namespace conversationStyle;

const QColor menuScrim(0, 0, 0, 115); // 0.45
const QColor menuShadow(0, 0, 0, 89); // 0.35
constexpr qreal cardRadius = 20;
constexpr qreal menuShadowBlur = 12;
constexpr int menuShadowMargin = 2 * int(menuShadowBlur);
constexpr int menuShadowDrop = 4;
constexpr int cardTopInset = 60;
constexpr int cardTrailingInset = 12;
constexpr int menuRowHeight = 56;
constexpr int rowSideInset = 16;
constexpr int rowIconSide = 22;
constexpr int rowSpacing = 14;
// When the presenter inserts the panel outside an animation: the conversation screen's own, with
// which it opens its menu.
const Animation menuAppearance = Animation::easeOut(0.2);

struct MenuRowLook {
    const char* title;
    OrviIcon icon;
    const char* identifier;
};

MenuRowLook menuRowLook(ConversationMenuRow row) {
    switch (row) {
    case ConversationMenuRow::mute:
        return {"conversation_menu_mute", OrviIcon::bell, "conversation.menu.mute"};
    case ConversationMenuRow::proposePartner:
        return {"conversation_menu_propose", OrviIcon::heart, "conversation.menu.propose"};
    case ConversationMenuRow::proposalSent:
        return {"conversation_menu_proposal_sent", OrviIcon::heart, "conversation.menu.proposal-sent"};
    case ConversationMenuRow::viewMembers:
        return {"conversation_menu_view_members", OrviIcon::users, "conversation.menu.members"};
    case ConversationMenuRow::removeFriend:
        return {"conversation_menu_remove_friend", OrviIcon::userMinus, "conversation.menu.remove-friend"};
    case ConversationMenuRow::removePartner:
        return {"conversation_menu_remove_partner", OrviIcon::userMinus, "conversation.menu.remove-partner"};
    case ConversationMenuRow::leaveGroup:
        return {"conversation_menu_leave_group", OrviIcon::logOut, "conversation.menu.leave"};
    }
    return {"", OrviIcon::bell, ""};
}

QColor menuRowTint(ConversationMenuRow row) {
    if (isDestructive(row)) {
        return colorFromARGB(OrviColour::error);
    }
    return row == ConversationMenuRow::proposalSent ? colorFromARGB(OrviColour::muted)
                                                    : colorFromARGB(OrviColour::text);
}

QPainterPath menuCardShape(const QSizeF& size) {
    // Half a point in, so that the one-point panelLine falls on whole pixels.
    return continuousRoundedRect(QRectF(QPointF(0.5, 0.5), size - QSizeF(1, 1)), cardRadius);
}

// The card itself: its fill under the rows and its panelLine over them.
class MenuCard : public QWidget {
  public:
    explicit MenuCard(QWidget* parent) : QWidget(parent) {}

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QPainterPath shape = menuCardShape(size());
        painter.fillPath(shape, colorFromARGB(OrviColour::surface));
        QPen pen(colorFromARGB(OrviColour::outline), 1, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
        pen.setMiterLimit(10);
        painter.strokePath(shape, pen);
    }
};

// The mute switch: a green track with the knob at the trailing end when on.
void paintMuteSwitch(QPainter& painter, const QRectF& frame, bool on) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(on ? colorFromARGB(OrviColour::accent) : colorFromARGB(OrviColour::outline));
    painter.drawRoundedRect(frame, frame.height() / 2, frame.height() / 2);
    const qreal knob = frame.height() - 4;
    painter.setBrush(Qt::white);
    painter.drawEllipse(
        QRectF(on ? frame.right() - 2 - knob : frame.left() + 2, frame.top() + 2, knob, knob));
}

// One row: its icon and title in its tint, and what trails them.
class MenuRowButton : public QAbstractButton {
  public:
    MenuRowButton(ConversationMenuRow row, bool muted, QWidget* parent)
        : QAbstractButton(parent), row_(row), muted_(muted), look_(menuRowLook(row)) {
        accessibility::setIdentifier(this, look_.identifier);
        // The title is painted, and read as the button's name.
        setText(localized(look_.title));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        if (row == ConversationMenuRow::mute) {
            // One element that speaks as a switch.
            setCheckable(true);
            setChecked(muted);
            accessibility::setLabel(this, localized(look_.title));
            accessibility::setValue(this, localized(muted ? "common_on" : "common_off"));
        }
    }
    QSize sizeHint() const override {
        const QFontMetricsF metrics(fontOf(OrviTextStyle::bodyLarge, this));
        return {ConversationMenuPanel::cardWidth,
                std::max(menuRowHeight, int(std::ceil(metrics.height())) + 16)};
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

  protected:
    void nextCheckState() override {} // the presenter decides the state
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor tint = menuRowTint(row_);
        const qreal middle = height() / 2.0;
        const qreal ratio = devicePixelRatioF();
        const int pixels = int(std::ceil(rowIconSide * ratio));
        painter.drawPixmap(QRectF(rowSideInset, middle - rowIconSide / 2.0, rowIconSide, rowIconSide),
                           iconImage(look_.icon, tint, QSize(pixels, pixels)), QRectF(0, 0, pixels, pixels));
        qreal trailing = width() - rowSideInset;
        if (row_ == ConversationMenuRow::mute) {
            const QRectF frame(trailing - 51, middle - 15.5, 51, 31);
            paintMuteSwitch(painter, frame, muted_);
            trailing = frame.left() - rowSpacing;
        } else if (row_ == ConversationMenuRow::proposalSent) {
            const QFont label = fontOf(OrviTextStyle::labelLarge, this);
            painter.setFont(label);
            painter.setPen(colorFromARGB(OrviColour::accent));
            const QString cancel = localized("common_cancel");
            const qreal advance = QFontMetricsF(label).horizontalAdvance(cancel);
            painter.drawText(QRectF(trailing - advance, 0, advance, height()),
                             Qt::AlignVCenter | Qt::AlignRight, cancel);
            trailing -= advance + rowSpacing;
        }
        const QFont body = fontOf(OrviTextStyle::bodyLarge, this);
        painter.setFont(body);
        painter.setPen(tint);
        const qreal left = rowSideInset + rowIconSide + rowSpacing;
        const QRectF title(left, 0, std::max(0.0, trailing - left), height());
        painter.drawText(
            title, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
            QFontMetricsF(body).elidedText(localized(look_.title), Qt::ElideRight, title.width()));
    }

  private:
    ConversationMenuRow row_;
    bool muted_;
    MenuRowLook look_;
};

class MenuDivider : public QWidget {
  public:
    explicit MenuDivider(QWidget* parent) : QWidget(parent) {
        setFixedHeight(1);
        setObjectName("conversation.menu.divider");
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(rect(), colorFromARGB(OrviColour::outline));
    }
};

// What stays of a panel while it goes: its scrim, shadow and card fading out, the card moving to
// the trailing edge unless motion is reduced. It takes no touches and removes itself.
class LeavingMenu : public QWidget {
  public:
    LeavingMenu(QWidget* host, QImage shadow, QPixmap card, QPoint cardAt, bool moves, Animation animation)
        : QWidget(host), shadow_(std::move(shadow)), card_(std::move(card)), cardAt_(cardAt), moves_(moves) {
        setObjectName("conversation.menu.leaving");
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setGeometry(host->rect());
        auto* going = new QVariantAnimation(this);
        going->setStartValue(0.0);
        going->setEndValue(1.0);
        going->setDuration(animation.durationMs());
        connect(going, &QVariantAnimation::valueChanged, this, [this, animation](const QVariant& value) {
            gone_ = std::clamp(animation.value(value.toDouble() * animation.duration), 0.0, 1.0);
            update();
        });
        connect(going, &QVariantAnimation::finished, this, &QObject::deleteLater);
        going->start(QAbstractAnimation::DeleteWhenStopped);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setOpacity(1 - gone_);
        painter.fillRect(rect(), menuScrim);
        const int travel =
            moves_ ? int(std::lround(gone_ * (ConversationMenuPanel::cardWidth + cardTrailingInset))) : 0;
        const QPoint at = cardAt_ + QPoint(travel, 0);
        painter.drawImage(at + QPoint(-menuShadowMargin, -menuShadowMargin + menuShadowDrop), shadow_);
        painter.drawPixmap(at, card_);
    }

  private:
    QImage shadow_;
    QPixmap card_;
    QPoint cardAt_;
    bool moves_;
    double gone_ = 0;
};

} // namespace

ConversationMenuPanel::ConversationMenuPanel(QWidget* host, std::vector<ConversationMenuRow> rows, bool muted,
                                             Actions actions)
    : Overlay(host, actions.dismiss), actions_(std::move(actions)), scrim_(new PlainButton(this)),
      card_(new MenuCard(this)) {
    accessibility::setIdentifier(scrim_, "conversation.menu.scrim");
    accessibility::setLabel(scrim_, localized("common_close"));
    connect(scrim_, &QAbstractButton::clicked, this, [this] { dismiss(); });
    accessibility::setIdentifier(card_, "conversation.menu.panel");
    accessibility::setLabel(card_, localized("conversation_menu_title"));
    accessibility::setActions(this, {{accessibility::escapeAction, [this] { dismiss(); }}});
    auto* column = new QVBoxLayout(card_);
    column->setContentsMargins(0, 6, 0, 6);
    column->setSpacing(0);
    for (std::size_t index = 0; index < rows.size(); ++index) {
        const ConversationMenuRow row = rows[index];
        if (index > 0 && isDestructive(row)) {
            column->addWidget(new MenuDivider(card_));
        }
        auto* button = new MenuRowButton(row, muted, card_);
        button->setFixedWidth(cardWidth);
        connect(button, &QAbstractButton::clicked, this, [this, row, muted] {
            if (row == ConversationMenuRow::mute) {
                actions_.setMuted(!muted);
            } else {
                actions_.choose(row);
            }
        });
        column->addWidget(button);
    }
    // The overlay showed before its layers existed.
    scrim_->show();
    card_->show();
    setFocusPolicy(Qt::StrongFocus);
    setFocus();
    layoutContent();
    appear();
}

QWidget* ConversationMenuPanel::forScreen(QWidget* host, ConversationScreen::MenuPanelWiring wiring) {
    return new ConversationMenuPanel(host, std::move(wiring.rows), wiring.muted,
                                     {.setMuted = std::move(wiring.setMuted),
                                      .choose = std::move(wiring.choose),
                                      .dismiss = std::move(wiring.dismiss)});
}

void ConversationMenuPanel::appear() {
    if (animationsDisabled()) {
        return;
    }
    const Animation animation = currentAnimation().value_or(menuAppearance);
    moves_ = !UIEnvironment::shared().reduceMotion();
    auto* fade = new QGraphicsOpacityEffect(this);
    fade->setOpacity(0);
    setGraphicsEffect(fade);
    shown_ = 0;
    layoutContent();
    auto* appearing = new QVariantAnimation(this);
    appearing->setStartValue(0.0);
    appearing->setEndValue(1.0);
    appearing->setDuration(animation.durationMs());
    connect(appearing, &QVariantAnimation::valueChanged, this, [this, animation](const QVariant& value) {
        shown_ = animation.value(value.toDouble() * animation.duration);
        if (auto* fading = qobject_cast<QGraphicsOpacityEffect*>(graphicsEffect())) {
            fading->setOpacity(std::clamp(shown_, 0.0, 1.0));
        }
        layoutContent();
        update();
    });
    connect(appearing, &QVariantAnimation::finished, this, [this] {
        // At rest the panel draws without the effect's offscreen pass.
        shown_ = 1;
        setGraphicsEffect(nullptr);
        layoutContent();
    });
    appearing->start(QAbstractAnimation::DeleteWhenStopped);
}

void ConversationMenuPanel::layoutContent() {
    scrim_->setGeometry(rect());
    // As tall as the rows and the insets above and below them, also with no rows at all.
    QLayout* column = card_->layout();
    int height = column->contentsMargins().top() + column->contentsMargins().bottom();
    for (int index = 0; index < column->count(); ++index) {
        height += column->itemAt(index)->sizeHint().height();
    }
    card_->setFixedSize(cardWidth, height);
    const int travel = moves_ ? int(std::lround((1 - shown_) * (cardWidth + cardTrailingInset))) : 0;
    card_->move(width() - cardTrailingInset - cardWidth + travel, cardTopInset);
    card_->raise();
    const QSize shadowSize = card_->size() + QSize(2 * menuShadowMargin, 2 * menuShadowMargin);
    if (shadow_.size() != shadowSize) {
        // The card's shape in black, blurred, kept until the card's size changes.
        QImage shape(shadowSize, QImage::Format_ARGB32_Premultiplied);
        shape.fill(Qt::transparent);
        QPainter painter(&shape);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(menuShadowMargin, menuShadowMargin);
        painter.fillPath(menuCardShape(card_->size()), menuShadow);
        painter.end();
        shadow_ = blurred(shape, menuShadowBlur);
    }
}

void ConversationMenuPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), menuScrim);
    painter.drawImage(card_->pos() + QPoint(-menuShadowMargin, -menuShadowMargin + menuShadowDrop), shadow_);
}

void ConversationMenuPanel::hideEvent(QHideEvent* event) {
    Overlay::hideEvent(event);
    QWidget* host = parentWidget();
    if (left_ || !host || !host->isVisible() || animationsDisabled()) {
        return;
    }
    left_ = true;
    auto* leaving =
        new LeavingMenu(host, shadow_, card_->grab(), card_->pos(), !UIEnvironment::shared().reduceMotion(),
                        currentAnimation().value_or(menuAppearance));
    leaving->stackUnder(this);
    leaving->show();
}

} // namespace orvi
