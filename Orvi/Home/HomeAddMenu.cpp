#include "Orvi/Home/HomeAddMenu.h"

#include "Orvi/DesignSystem/OrviColours.h"
#include "Orvi/DesignSystem/OrviTextStyle.h"
#include "OrviPlatform/Resources/Localization.h"
#include "OrviPlatform/UI/Accessibility.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace orvi {

namespace {

constexpr int dotSide = 14;

// A dot of a waiting request: its colour, outlined in the background colour.
class AttentionDot : public QWidget {
  public:
    AttentionDot(QColor colour, const QString& label, QWidget* parent) : QWidget(parent), colour_(colour) {
        setFixedSize(dotSide, dotSide);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        accessibility::setIdentifier(this, "home.attention");
        accessibility::setLabel(this, label);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor::fromRgba(OrviColour::background), 2));
        painter.setBrush(colour_);
        painter.drawEllipse(QRectF(1, 1, dotSide - 2, dotSide - 2));
    }

  private:
    QColor colour_;
};

// One entry: its icon on a disc, its title over its help text, and the contacts entry's dot.
class MenuRow : public QAbstractButton {
  public:
    MenuRow(const HomeMenuEntry& entry, std::optional<QColor> dot, QWidget* parent)
        : QAbstractButton(parent), entry_(entry), dot_(dot) {
        accessibility::setIdentifier(this, entry.identifier);
        accessibility::setLabel(this, localized(entry.title) + ", " + localized(entry.help));
        setMinimumHeight(64);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF disc(10, (height() - 44) / 2.0, 44, 44);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(OrviColour::iconDisc));
        painter.drawEllipse(disc);
        painter.drawPixmap(QRectF(disc.center().x() - 11, disc.center().y() - 11, 22, 22),
                           iconImage(entry_.icon, QColor::fromRgba(OrviColour::accent), QSize(44, 44)),
                           QRectF(0, 0, 44, 44));
        const double textLeft = disc.right() + 14;
        const double textWidth = width() - textLeft - 10 - (dot_ ? 24 : 0);
        painter.setFont(fontOf(OrviTextStyle::titleSmall));
        painter.setPen(QColor::fromRgba(OrviColour::text));
        painter.drawText(QRectF(textLeft, 10, textWidth, height() / 2.0 - 10),
                         Qt::AlignLeft | Qt::AlignBottom, localized(entry_.title));
        painter.setFont(fontOf(OrviTextStyle::bodySmall));
        painter.setPen(QColor::fromRgba(OrviColour::muted));
        painter.drawText(QRectF(textLeft, height() / 2.0 + 2, textWidth, height() / 2.0 - 12),
                         Qt::AlignLeft | Qt::AlignTop, localized(entry_.help));
        if (dot_) {
            painter.setBrush(*dot_);
            painter.drawEllipse(QRectF(width() - 20, height() / 2.0 - 5, 10, 10));
        }
    }

  private:
    HomeMenuEntry entry_;
    std::optional<QColor> dot_;
};

} // namespace

std::array<HomeMenuEntry, 4> homeMenuEntries(bool hasPartner) {
    return {{
        {HomeMenuAction::add, OrviIcon::userPlus,
         hasPartner ? "home_menu_add_friend" : "home_menu_add_friend_partner",
         hasPartner ? "home_menu_add_friend_helper" : "home_menu_add_friend_partner_helper", "home.menu.add",
         Route::Invite{InvitePane::add}},
        {HomeMenuAction::scan, OrviIcon::scanQrCode, "home_menu_scan", "home_menu_scan_helper",
         "home.menu.scan", Route::Invite{InvitePane::scan}},
        {HomeMenuAction::createGroup, OrviIcon::users, "home_menu_create_group",
         "home_menu_create_group_helper", "home.menu.createGroup", Route::NewGroup{}},
        {HomeMenuAction::contacts, OrviIcon::squareUserRound, "home_menu_contacts",
         "home_menu_contacts_helper", "home.menu.contacts", Route::Invite{InvitePane::contacts}},
    }};
}

HomeAddButton::HomeAddButton(QWidget* parent)
    : QAbstractButton(parent), partnerDot_(new AttentionDot(QColor::fromRgba(OrviColour::heart),
                                                            localized("home_partner_request_dot"), this)),
      friendDot_(new AttentionDot(QColor::fromRgba(OrviColour::accent), localized("home_friend_request_dot"),
                                  this)) {
    setFixedSize(side, side);
    accessibility::setIdentifier(this, "home.add");
    setState(false, false, false);
}

void HomeAddButton::setState(bool menuOpen, bool partnerAttention, bool friendAttention) {
    menuOpen_ = menuOpen;
    accessibility::setLabel(this, localized(menuOpen ? "common_close" : "home_add_people"));
    partnerDot_->setVisible(!menuOpen && partnerAttention);
    friendDot_->setVisible(!menuOpen && friendAttention);
    // The dots' row ends at the button's top-right corner, 2 points out.
    int right = side + 2;
    for (auto* dot : {friendDot_, partnerDot_}) {
        if (dot->isVisibleTo(this)) {
            dot->move(right - dotSide, -2);
            right -= dotSide + 4;
        }
    }
    update();
}

void HomeAddButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(OrviColour::accent));
    painter.drawEllipse(QRectF(0, 0, side, side));
    painter.translate(side / 2.0, side / 2.0);
    painter.rotate(menuOpen_ ? 45 : 0);
    painter.drawPixmap(QRectF(-14, -14, 28, 28),
                       iconImage(OrviIcon::plus, QColor::fromRgba(OrviColour::background), QSize(56, 56)),
                       QRectF(0, 0, 56, 56));
}

HomeAddMenu::HomeAddMenu(bool hasPartner, bool partnerAttention, bool friendAttention,
                         std::function<void(const Route&)> choose, QWidget* parent)
    : QWidget(parent) {
    accessibility::setIdentifier(this, "home.menu");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(4);
    auto* header = new OrviText(localized("home_add_people"), OrviTextStyle::titleMedium,
                                ThemeColour::fixed(OrviColour::text), this);
    header->setContentsMargins(12, 8, 12, 8);
    accessibility::setHeader(header);
    column->addWidget(header);
    for (const auto& entry : homeMenuEntries(hasPartner)) {
        std::optional<QColor> dot;
        if (entry.action == HomeMenuAction::contacts && (partnerAttention || friendAttention)) {
            dot =
                partnerAttention ? QColor::fromRgba(OrviColour::heart) : QColor::fromRgba(OrviColour::accent);
        }
        auto* row = new MenuRow(entry, dot, this);
        connect(row, &QAbstractButton::clicked, this,
                [choose, destination = entry.destination] { choose(destination); });
        column->addWidget(row);
    }
    setMaximumWidth(420);
}

void HomeAddMenu::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor::fromRgba(OrviColour::outline), 1));
    painter.setBrush(QColor::fromRgba(OrviColour::raisedSurface));
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 24, 24);
}

} // namespace orvi
