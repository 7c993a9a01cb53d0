#include "Orvi/Home/HomeEditMenu.h"

#include "Orvi/DesignSystem/OrviColours.h"
#include "Orvi/Home/HomeResize.h"
#include "Orvi/Home/HomeTile.h"
#include "OrviPlatform/Resources/Localization.h"
#include "OrviPlatform/UI/Accessibility.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace orvi {

namespace {

// A row of the edit menu: its icon and title in one colour, at least 44 points high.
class EditMenuButton : public QAbstractButton {
  public:
    EditMenuButton(OrviIcon icon, const QString& title, QColor colour, const QString& identifier,
                   QWidget* parent)
        : QAbstractButton(parent), icon_(icon), colour_(colour) {
        setText(title);
        accessibility::setIdentifier(this, identifier);
        accessibility::setLabel(this, title);
    }
    QSize sizeHint() const override {
        const QFontMetricsF metrics(fontOf(OrviTextStyle::bodyLarge));
        return QSize(static_cast<int>(std::ceil(16 + 20 + 12 + metrics.horizontalAdvance(text()) + 16)),
                     std::max(44, static_cast<int>(std::ceil(metrics.height()))));
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.drawPixmap(QRectF(16, (height() - 20) / 2.0, 20, 20),
                           iconImage(icon_, colour_, QSize(40, 40)), QRectF(0, 0, 40, 40));
        painter.setFont(fontOf(OrviTextStyle::bodyLarge));
        painter.setPen(colour_);
        painter.drawText(QRectF(48, 0, width() - 64, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
    }

  private:
    OrviIcon icon_;
    QColor colour_;
};

} // namespace

HomeEditMenu::HomeEditMenu(const HomeTile& tile, bool pinned, std::function<void()> pin,
                           std::function<void()> remove, QWidget* parent)
    : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 6, 0, 6);
    column->setSpacing(0);
    auto* pinning =
        new EditMenuButton(OrviIcon::pin, localized(pinned ? "home_unpin" : "home_pin"),
                           QColor::fromRgba(OrviColour::text), pinned ? "home.unpin" : "home.pin", this);
    connect(pinning, &QAbstractButton::clicked, this, std::move(pin));
    const bool group = tile.conversation.type == ConversationType::group;
    auto* removing = new EditMenuButton(group ? OrviIcon::logOut : OrviIcon::trash2,
                                        localized(removeTitleKey(tile.conversation)),
                                        QColor::fromRgba(OrviColour::error), "home.remove", this);
    connect(removing, &QAbstractButton::clicked, this, std::move(remove));
    column->addWidget(pinning);
    column->addWidget(removing);
    resize(sizeHint());
}

void HomeEditMenu::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor::fromRgba(OrviColour::outline), 1));
    painter.setBrush(QColor::fromRgba(OrviColour::raisedSurface));
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
}

HomeResizeHandle::HomeResizeHandle(int corner, Actions actions, QWidget* parent)
    : QWidget(parent), corner_(corner), actions_(std::move(actions)) {
    setFixedSize(side, side);
    const QString name = QString(homeResize::isRight(corner) ? "right" : "left") + "-" +
                         (homeResize::isBottom(corner) ? "bottom" : "top");
    accessibility::setIdentifier(this, "home.resize." + name);
    accessibility::setLabel(this, localized("home_resize"));
    if (corner == 3) {
        accessibility::setAdjustable(this, actions_.step);
    } else {
        accessibility::setHidden(this);
    }
}

void HomeResizeHandle::place(const QRectF& frame) {
    const QPointF point(homeResize::isRight(corner_) ? frame.right() : frame.left(),
                        homeResize::isBottom(corner_) ? frame.bottom() : frame.top());
    move((point - QPointF(side / 2.0, side / 2.0)).toPoint());
}

void HomeResizeHandle::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor::fromRgba(OrviColour::background), 3));
    painter.setBrush(QColor::fromRgba(OrviColour::accent));
    painter.drawEllipse(QRectF(side / 2.0 - 18, side / 2.0 - 18, 36, 36));
}

void HomeResizeHandle::mousePressEvent(QMouseEvent* event) {
    pressAt_ = mapTo(window(), event->position());
}

void HomeResizeHandle::mouseMoveEvent(QMouseEvent* event) {
    if (pressAt_) {
        actions_.changed(mapTo(window(), event->position()) - *pressAt_);
    }
}

void HomeResizeHandle::mouseReleaseEvent(QMouseEvent*) {
    if (pressAt_) {
        pressAt_.reset();
        actions_.ended();
    }
}

} // namespace orvi
