#include "Orvi/CanvasScreen/CanvasLeaveCard.h"

#include "Orvi/DesignSystem/OrviButton.h"
#include "Orvi/DesignSystem/OrviColours.h"
#include "Orvi/DesignSystem/OrviIcon.h"
#include "Orvi/DesignSystem/OrviTextStyle.h"
#include "Orvi/Tools/ScreenColours.h"
#include "OrviPlatform/Resources/Localization.h"
#include "OrviPlatform/UI/Accessibility.h"
#include "OrviPlatform/UI/UIEnvironment.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace orvi {

namespace {

constexpr int sideMargin = 16;
constexpr int topMargin = 32;
constexpr int bottomMargin = 24;
constexpr double cornerRadius = 28;

// The three buttons side by side when they fit the width, else stacked, centred, in the same order.
class FittingButtons : public QWidget {
  public:
    explicit FittingButtons(std::array<OrviButton*, 3> buttons) : buttons_(buttons) {
        for (auto* button : buttons_) {
            button->setParent(this);
        }
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    bool fitsRow(int width) const { return rowWidth() <= width; }
    bool inRow() const { return fitsRow(width()); }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override {
        if (fitsRow(width)) {
            return rowHeight();
        }
        int height = 0;
        for (auto* button : buttons_) {
            height += button->sizeHint().height();
        }
        return height + 2 * CanvasLeaveCard::buttonSpacing;
    }
    QSize sizeHint() const override { return {rowWidth(), rowHeight()}; }
    QSize minimumSizeHint() const override { return {0, rowHeight()}; }

  protected:
    void resizeEvent(QResizeEvent*) override {
        if (inRow()) {
            int x = (width() - rowWidth()) / 2;
            for (auto* button : buttons_) {
                const QSize hint = button->sizeHint();
                button->setGeometry(x, (height() - hint.height()) / 2, hint.width(), hint.height());
                x += hint.width() + CanvasLeaveCard::buttonSpacing;
            }
            return;
        }
        int y = 0;
        for (auto* button : buttons_) {
            const QSize hint = button->sizeHint();
            const int w = std::min(hint.width(), width());
            button->setGeometry((width() - w) / 2, y, w, hint.height());
            y += hint.height() + CanvasLeaveCard::buttonSpacing;
        }
    }

  private:
    int rowWidth() const {
        int total = 2 * CanvasLeaveCard::buttonSpacing;
        for (auto* button : buttons_) {
            total += button->sizeHint().width();
        }
        return total;
    }
    int rowHeight() const {
        int height = 0;
        for (auto* button : buttons_) {
            height = std::max(height, button->sizeHint().height());
        }
        return height;
    }

    std::array<OrviButton*, 3> buttons_;
};

// The cloud on its dark green disc.
class CloudDisc : public QWidget {
  public:
    CloudDisc() {
        setFixedSize(88, 88);
        accessibility::setHidden(this);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(OrviColour::iconDisc));
        painter.drawEllipse(rect());
        painter.drawPixmap(
            22, 22, iconImage(OrviIcon::cloudDownload, QColor::fromRgba(OrviColour::accent), {44, 44}));
    }
};

// The card's fill, its top corners rounded, reaching the screen's bottom and side edges.
class CardBody : public QWidget {
  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF area = QRectF(rect()).adjusted(0.5, 0.5, -0.5, cornerRadius);
        QPainterPath shape;
        shape.addRoundedRect(area, cornerRadius, cornerRadius);
        painter.fillPath(shape, QColor::fromRgba(OrviColour::surface));
        painter.setPen(QPen(QColor::fromRgba(OrviColour::outline), 1));
        painter.drawPath(shape);
    }
};

} // namespace

CanvasLeaveCard::CanvasLeaveCard(std::function<void()> discard, std::function<void()> cancel,
                                 std::function<void()> save, QWidget* parent)
    : QWidget(parent), cancel_(std::move(cancel)), card_(new CardBody) {
    accessibility::setIdentifier(this, "canvas.leave");
    accessibility::setLabel(this, localized("canvas_save_draft_title"));
    accessibility::setModal(this);
    accessibility::setActions(this, {{accessibility::escapeAction, [this] { cancel_(); }}});

    auto* discardButton = new OrviSecondaryButton("canvas_discard", false, {}, 16, std::move(discard));
    accessibility::setIdentifier(discardButton, "canvas.leave.discard");
    auto* cancelButton = new OrviSecondaryButton("common_cancel", false, {}, 16, [this] { cancel_(); });
    accessibility::setIdentifier(cancelButton, "canvas.leave.cancel");
    auto* saveButton = new OrviPrimaryButton("canvas_save", false, 16, std::move(save));
    accessibility::setIdentifier(saveButton, "canvas.leave.save");
    buttons_ = new FittingButtons({discardButton, cancelButton, saveButton});

    card_->setParent(this);
    auto* column = new QVBoxLayout(card_);
    column->setSpacing(0);
    column->addWidget(new CloudDisc, 0, Qt::AlignHCenter);
    column->addSpacing(20);
    auto* question = new OrviText(localized("canvas_save_draft_question"), OrviTextStyle::titleMedium,
                                  ThemeColour::fixed(OrviColour::text));
    question->setAlignment(Qt::AlignHCenter);
    question->setWordWrap(true);
    column->addWidget(question);
    column->addSpacing(28);
    column->addWidget(buttons_);
    follow(&UIEnvironment::shared(), this, [this] { place(); });
}

bool CanvasLeaveCard::buttonsInRow() const {
    return static_cast<const FittingButtons*>(buttons_)->inRow();
}

void CanvasLeaveCard::place() {
    const QMargins safe = UIEnvironment::shared().safeAreaInsets();
    card_->layout()->setContentsMargins(sideMargin + safe.left(), topMargin, sideMargin + safe.right(),
                                        bottomMargin + safe.bottom());
    const int cardHeight = card_->layout()->hasHeightForWidth() ? card_->layout()->heightForWidth(width())
                                                                : card_->sizeHint().height();
    card_->setGeometry(0, height() - cardHeight, width(), cardHeight);
}

void CanvasLeaveCard::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), QColor::fromRgba(screenColours::backdrop));
}

void CanvasLeaveCard::mousePressEvent(QMouseEvent* event) {
    // Only the darkened area cancels; the card's own space takes the touch and does nothing.
    if (!card_->geometry().contains(event->position().toPoint())) {
        cancel_();
    }
}

void CanvasLeaveCard::resizeEvent(QResizeEvent*) {
    place();
}

} // namespace orvi
