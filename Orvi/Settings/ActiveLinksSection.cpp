#include "Orvi/Settings/ActiveLinksSection.h"

#include "Orvi/DesignSystem/InvitationQR.h"
#include "Orvi/DesignSystem/OrviButton.h"
#include "Orvi/DesignSystem/OrviIcon.h"
#include "Orvi/DesignSystem/OrviLayout.h"
#include "Orvi/DesignSystem/OrviMenu.h"
#include "Orvi/DesignSystem/OrviTextStyle.h"
#include "Orvi/DesignSystem/SettingsCard.h"
#include "Orvi/Domain/InvitationErrorKey.h"
#include "Orvi/Settings/FirstThatFits.h"
#include "Orvi/Settings/LinkTexts.h"
#include "OrviPlatform/Resources/Localization.h"
#include "OrviPlatform/Share/ShareSheet.h"
#include "OrviPlatform/UI/Accessibility.h"
#include "OrviPlatform/UI/Label.h"
#include "OrviPlatform/UI/Overlays.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QToolButton>
#include <QUrl>

namespace orvi {

namespace {

// The icon disc at 45 %.
constexpr uint32_t badgeDisc = (OrviColour::iconDisc & 0x00FFFFFFu) | 0x73000000u;

// The link as a URL, when its text is one.
std::optional<QUrl> parsedLink(const InvitationSummary& link) {
    if (!link.url) {
        return std::nullopt;
    }
    const QUrl url(QString::fromStdString(*link.url), QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty()) {
        return std::nullopt;
    }
    return url;
}

} // namespace

ActiveLinksSection::ActiveLinksSection(ActiveLinksModel& model, QWidget* parent)
    : QWidget(parent), model_(model) {
    layout::column(this);
    follow(&model_, this, [this] { rebuild(); });
}

void ActiveLinksSection::rebuild() {
    delete content_;
    content_ = new QWidget;
    auto* items = layout::column(content_, 12);
    if (const auto& error = model_.error()) {
        auto* failure =
            layout::text(localized(invitationErrorKey(*error)), OrviTextStyle::bodyMedium, OrviColour::error);
        accessibility::setIdentifier(failure, "links.error");
        items->addWidget(failure);
    }
    const auto visible = model_.visibleLinks();
    if (visible.empty()) {
        auto* empty = new SettingsCard(20, OrviColour::surface);
        auto* inside = layout::column(empty);
        inside->setContentsMargins(20, 20, 20, 20);
        auto* text =
            layout::text(localized(model_.loading() && !model_.known() ? "links_loading" : "links_none"),
                         OrviTextStyle::bodyLarge, OrviColour::muted);
        inside->addWidget(text);
        accessibility::setIdentifier(text, "links.empty");
        items->addWidget(empty);
    }
    for (const InvitationSummary& link : visible) {
        items->addWidget(card(link));
    }
    layout()->addWidget(content_);
}

QWidget* ActiveLinksSection::card(const InvitationSummary& link) {
    const bool partner = link.relationshipType == RelationshipType::partner;
    auto* card = new SettingsCard(20, OrviColour::surface);
    accessibility::setIdentifier(card, partner ? "links.row.partner" : "links.row.friend");
    auto* items = layout::column(card);
    items->setContentsMargins(20, 20, 20, 20);
    auto* header = new QHBoxLayout;
    header->setSpacing(16);
    auto* badge = new SettingsCard(28, badgeDisc);
    badge->setFixedSize(56, 56);
    auto* icon = new Label({}, badge);
    icon->setPixmap(iconImage(partner ? OrviIcon::heart : OrviIcon::users,
                              QColor::fromRgba(partner ? OrviColour::heart : OrviColour::accent),
                              QSize(24, 24)));
    icon->setGeometry(16, 16, 24, 24);
    accessibility::setHidden(badge);
    header->addWidget(badge);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(layout::text(localized(partner ? "links_partner_invitation" : "links_friend_invitation"),
                                  OrviTextStyle::titleMedium, OrviColour::text));
    auto* status = layout::text(linkStatusText(link, QDateTime::currentDateTimeUtc()),
                                OrviTextStyle::bodyMedium, OrviColour::muted);
    status->setTextFormat(Qt::PlainText);
    accessibility::setIdentifier(status, "links.status");
    texts->addWidget(status);
    header->addLayout(texts, 1);
    auto* more = new QToolButton;
    more->setFixedSize(44, 44);
    more->setAutoRaise(true);
    more->setIcon(iconImage(OrviIcon::ellipsisVertical, QColor::fromRgba(OrviColour::muted), QSize(24, 24)));
    more->setIconSize(QSize(24, 24));
    more->setStyleSheet("QToolButton{border:none;background:transparent;}");
    more->setCursor(Qt::PointingHandCursor);
    accessibility::setIdentifier(more, "links.more");
    accessibility::setLabel(more, localized("common_more_options"));
    connect(more, &QToolButton::clicked, this,
            [this, more, id = link.invitationId] { moreMenu(id)->popupBelow(more); });
    header->addWidget(more);
    items->addLayout(header);
    const std::optional<QUrl> url = parsedLink(link);
    if (!url) {
        return card;
    }
    const bool open = expanded_ == link.invitationId;
    if (open) {
        items->addSpacing(16);
        items->addWidget(new InvitationQR(*url, false), 0, Qt::AlignHCenter);
    }
    items->addSpacing(16);
    auto actions = [&](bool icons) {
        auto* row = new QWidget;
        auto* buttons = new QHBoxLayout(row);
        buttons->setContentsMargins(0, 0, 0, 0);
        buttons->setSpacing(8);
        const QColor tint = QColor::fromRgba(OrviColour::accent);
        auto* qr =
            new OrviSecondaryButton(open ? "links_hide_qr" : "links_show_qr", false,
                                    icons ? iconImage(OrviIcon::scanQrCode, tint, QSize(20, 20)) : QPixmap(),
                                    16, [this, id = link.invitationId] { toggleQR(id); });
        accessibility::setIdentifier(qr, "links.qr");
        buttons->addWidget(qr, 1);
        auto* copyButton =
            new OrviSecondaryButton(copied_ == link.invitationId ? "common_copied" : "links_copy", false,
                                    icons ? iconImage(OrviIcon::link, tint, QSize(20, 20)) : QPixmap(), 16,
                                    [this, link] { copy(link); });
        accessibility::setIdentifier(copyButton, "links.copy");
        buttons->addWidget(copyButton, 1);
        auto* share = new OrviSecondaryButton(
            "common_share", false,
            icons ? iconImage(OrviIcon::share, QColor::fromRgba(OrviColour::text), QSize(20, 20)) : QPixmap(),
            16, [this, url = *url] { new ShareSheet(window(), {url}, {}); });
        accessibility::setIdentifier(share, "links.share");
        buttons->addWidget(share, 1);
        return row;
    };
    items->addWidget(new FirstThatFits({actions(true), actions(false)}));
    return card;
}

OrviMenu* ActiveLinksSection::moreMenu(const std::string& invitationId) {
    auto* menu = new OrviMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setObjectName("links.more.menu");
    QAction* revoke = menu->addAction(localized("links_revoke"));
    revoke->setObjectName("links.revoke");
    revoke->setData(QString::fromStdString(invitationId));
    // The menu closes before the alert opens over the screen.
    connect(revoke, &QAction::triggered, this, [this, invitationId] {
        QMetaObject::invokeMethod(
            this, [this, invitationId] { askRevoke(invitationId); }, Qt::QueuedConnection);
    });
    return menu;
}

void ActiveLinksSection::toggleQR(const std::string& invitationId) {
    if (expanded_ == invitationId) {
        expanded_.reset();
    } else {
        expanded_ = invitationId;
    }
    rebuild();
}

void ActiveLinksSection::copy(const InvitationSummary& link) {
    if (const auto url = parsedLink(link)) {
        ShareSheet::copy({*url});
        copied_ = link.invitationId;
        rebuild();
    }
}

void ActiveLinksSection::askRevoke(const std::string& invitationId) {
    revoking_ = invitationId;
    // The alert covers the window, and may outlive the section.
    new Alert(window(), localized("links_revoke_title"), localized("links_revoke_body"),
              {{localized("links_revoke"), "links.revoke-confirm", Alert::Role::destructive,
                [this, alive = tasks_.alive(), invitationId] {
                    if (!alive) {
                        return;
                    }
                    revoking_.reset();
                    if (expanded_ == invitationId) {
                        expanded_.reset();
                        rebuild();
                    }
                    // Runs to its end: the section's going waits for it.
                    tasks_.start(model_.revoke(invitationId));
                }},
               {localized("common_cancel"), "links.revoke-cancel", Alert::Role::cancel,
                [this, alive = tasks_.alive()] {
                    if (alive) {
                        revoking_.reset();
                    }
                }}});
}

} // namespace orvi
