#include "Orvi/Contacts/ContactsRows.h"

#include "Orvi/DesignSystem/ContactAvatar.h"
#include "Orvi/DesignSystem/OrviButton.h"
#include "Orvi/DesignSystem/OrviColours.h"
#include "Orvi/DesignSystem/OrviIcon.h"
#include "Orvi/DesignSystem/OrviLayout.h"
#include "Orvi/DesignSystem/OrviTextStyle.h"
#include "Orvi/DesignSystem/PlainButton.h"
#include "Orvi/Domain/InvitationErrorKey.h"
#include "OrviPlatform/Resources/Localization.h"
#include "OrviPlatform/UI/Accessibility.h"
#include "OrviPlatform/UI/Label.h"
#include "OrviPlatform/UI/Shapes.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace orvi::contacts {

namespace {

OrviText* plain(const QString& shown, OrviTextStyle style, uint32_t colour) {
    return layout::plainText(shown, style, ThemeColour::fixed(colour));
}

QString fromUtf8(const std::string& text) {
    return QString::fromStdString(text);
}

// A card as the list's rows have it: padded 16 on a corner radius of 20.
Card* listCard(int spacing) {
    return new Card(20, OrviColour::surface, 1, QMargins(16, 16, 16, 16), spacing);
}

// A row of a name and a line under it beside the person's avatar.
QHBoxLayout* personLine(const QString& name, const std::string& userId, int avatarSize, QWidget* first,
                        QWidget* second) {
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    row->addWidget(new ContactAvatar(name, avatarSize, userId), 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(first);
    if (second) {
        texts->addWidget(second);
    }
    row->addLayout(texts, 1);
    return row;
}

QHBoxLayout* buttonRow(QWidget* first, QWidget* second) {
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    row->addWidget(first, 1);
    row->addWidget(second, 1);
    return row;
}

OrviSecondaryButton* secondaryButton(const QString& key, std::function<void()> action) {
    return new OrviSecondaryButton(key, false, {}, 16, std::move(action));
}

// The whole person as one button: avatar, name, status or partner mark, and a chevron.
class PersonButton : public PlainButton {
  public:
    PersonButton(const Relationship& person, const std::optional<QString>& statusKey) {
        setCursor(Qt::PointingHandCursor);
        const QString name = fromUtf8(person.peerDisplayName);
        QWidget* second = nullptr;
        QString spoken = name;
        if (statusKey) {
            second = plain(localized(*statusKey), OrviTextStyle::bodySmall, OrviColour::muted);
            spoken += ", " + localized(*statusKey);
        } else if (person.type == RelationshipType::partner) {
            second = new QWidget;
            auto* mark = new QHBoxLayout(second);
            mark->setContentsMargins(0, 0, 0, 0);
            mark->setSpacing(4);
            auto* heart = new Label;
            heart->setPixmap(
                iconImage(OrviIcon::heartFilled, QColor::fromRgba(OrviColour::heart), QSize(12, 12)));
            mark->addWidget(heart);
            mark->addWidget(
                plain(localized("invite_choice_partner"), OrviTextStyle::bodySmall, OrviColour::muted), 1);
            spoken += ", " + localized("invite_choice_partner");
        }
        auto* row = personLine(name, person.peerUserId, 48,
                               plain(name, OrviTextStyle::titleMedium, OrviColour::text), second);
        row->setSpacing(14);
        auto* chevron = new Label;
        chevron->setPixmap(
            iconImage(OrviIcon::chevronRight, QColor::fromRgba(OrviColour::muted), QSize(20, 20)));
        row->addWidget(chevron, 0, Qt::AlignVCenter);
        setLayout(row);
        accessibility::setLabel(this, spoken);
    }
};

} // namespace

Card::Card(qreal radius, uint32_t fill, double opacity, QMargins padding, int spacing, QWidget* parent)
    : QWidget(parent), radius_(radius), fill_(fill), opacity_(opacity), items_(new QVBoxLayout(this)) {
    items_->setContentsMargins(padding);
    items_->setSpacing(spacing);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void Card::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(opacity_);
    painter.fillPath(continuousRoundedRect(QRectF(rect()), radius_), QColor::fromRgba(fill_));
}

QWidget* nowFriendsCard(const MadeConnection& friendship, std::function<void()> draw,
                        std::function<void()> notNow) {
    Card* card = listCard(12);
    accessibility::setIdentifier(card, "contacts.now-friends");
    card->items()->addWidget(
        plain(localizedFormat("contacts_now_friends", {isolatedName(fromUtf8(friendship.displayName))}),
              OrviTextStyle::titleMedium, OrviColour::text));
    auto* drawButton = new OrviPrimaryButton("contacts_draw_something", false, std::nullopt, std::move(draw));
    accessibility::setIdentifier(drawButton, "contacts.draw");
    card->items()->addLayout(buttonRow(drawButton, secondaryButton("common_not_now", std::move(notNow))));
    return card;
}

QWidget* errorRow(const DomainError& error) {
    auto* row = plain(localized(invitationErrorKey(error)), OrviTextStyle::bodyMedium, OrviColour::error);
    accessibility::setIdentifier(row, "contacts.error");
    return row;
}

QWidget* sectionTitle(const QString& key) {
    auto* title = plain(localized(key).toUpper(), OrviTextStyle::labelMedium, OrviColour::muted);
    title->setContentsMargins(0, 8, 0, 0);
    accessibility::setHeader(title);
    return title;
}

QWidget* requestCard(const PendingRequest& request, bool accepting, bool enabled,
                     std::function<void()> decline, std::function<void()> accept) {
    const QString name =
        request.otherDisplayName.empty() ? localized("common_someone") : fromUtf8(request.otherDisplayName);
    Card* card = listCard(12);
    card->items()->addLayout(
        personLine(name, request.otherUserId, 44, plain(name, OrviTextStyle::titleMedium, OrviColour::text),
                   plain(localized("contacts_wants_friend"), OrviTextStyle::bodySmall, OrviColour::muted)));
    auto* declineButton = secondaryButton("contacts_decline", std::move(decline));
    accessibility::setIdentifier(declineButton,
                                 QString::fromStdString("contacts.decline." + request.requestId));
    auto* acceptButton = new OrviPrimaryButton("contacts_accept", accepting, std::nullopt, std::move(accept));
    accessibility::setIdentifier(acceptButton,
                                 QString::fromStdString("contacts.accept." + request.requestId));
    card->items()->addLayout(buttonRow(declineButton, acceptButton));
    card->setEnabled(enabled);
    return card;
}

QWidget* waitingRow(const QString& text, std::function<void()> cancel) {
    auto* row = new Card(16, OrviColour::surface, 0.6, QMargins(16, 0, 4, 0), 0);
    auto* line = new QHBoxLayout;
    line->setSpacing(8);
    line->addWidget(plain(text, OrviTextStyle::bodyMedium, OrviColour::muted), 1);
    auto* button = new OrviTextAction("common_cancel", OrviColour::accent, std::nullopt,
                                      {.minimumHeight = 44, .horizontalPadding = 12}, std::move(cancel));
    accessibility::setIdentifier(button, "contacts.cancel-waiting");
    line->addWidget(button);
    row->items()->addLayout(line);
    return row;
}

QWidget* placeholderRow() {
    auto* row = new Card(16, OrviColour::surface, 1, QMargins(), 0);
    row->setFixedHeight(72);
    return row;
}

QWidget* emptyState() {
    auto* state = new QWidget;
    auto* items = new QVBoxLayout(state);
    items->setContentsMargins(0, 64, 0, 0);
    items->setSpacing(4);
    const QString title = localized("contacts_empty_title");
    const QString helper = localized("contacts_empty_helper");
    for (auto [shown, style, colour] : {std::tuple{title, OrviTextStyle::titleMedium, OrviColour::text},
                                        std::tuple{helper, OrviTextStyle::bodyMedium, OrviColour::muted}}) {
        auto* text = plain(shown, style, colour);
        text->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        items->addWidget(text);
    }
    accessibility::setIdentifier(state, "contacts.empty");
    accessibility::setLabel(state, title + ", " + helper);
    return state;
}

QWidget* personCard(const Relationship& person, const PersonState& state, std::function<void()> open,
                    std::function<void()> notNow, std::function<void()> bePartners) {
    auto* card = new Card(16, state.proposed ? OrviColour::heart : OrviColour::surface,
                          state.proposed ? 0.18 : 1, QMargins(12, 12, 12, 12), 12);
    auto* button = new PersonButton(person, state.statusKey);
    accessibility::setIdentifier(button, QString::fromStdString("contacts.person." + person.peerUserId));
    QObject::connect(button, &QAbstractButton::clicked, button, [open = std::move(open)] { open(); });
    card->items()->addWidget(button);
    if (state.proposed) {
        auto* answers = new QWidget;
        auto* accept =
            new OrviPrimaryButton("contacts_be_partners", false, std::nullopt, std::move(bePartners));
        accessibility::setIdentifier(accept,
                                     QString::fromStdString("contacts.be-partners." + person.peerUserId));
        answers->setLayout(buttonRow(secondaryButton("common_not_now", std::move(notNow)), accept));
        answers->setEnabled(state.proposalButtons);
        card->items()->addWidget(answers);
    }
    return card;
}

QWidget* questionCard(const Relationship& person, bool remove, std::function<void()> cancel,
                      std::function<void()> confirm) {
    const QString name = fromUtf8(person.peerDisplayName);
    Card* card = listCard(12);
    card->items()->addLayout(personLine(
        name, person.peerUserId, 44,
        plain(localizedFormat(remove ? "contacts_delete_question" : "contacts_ask_partner_question",
                              {isolatedName(name)}),
              OrviTextStyle::titleMedium, OrviColour::text),
        plain(
            localizedFormat(remove ? "contacts_delete_body" : "contacts_proposal_body", {isolatedName(name)}),
            OrviTextStyle::bodySmall, OrviColour::muted)));
    auto* cancelButton = secondaryButton("common_cancel", std::move(cancel));
    accessibility::setIdentifier(cancelButton, "contacts.confirm-cancel");
    QWidget* confirmButton = nullptr;
    if (remove) {
        confirmButton = new OrviDestructiveButton("common_delete", std::move(confirm));
        accessibility::setIdentifier(confirmButton, "contacts.confirm-delete");
    } else {
        confirmButton =
            new OrviPrimaryButton("contacts_send_proposal", false, std::nullopt, std::move(confirm));
        accessibility::setIdentifier(confirmButton, "contacts.confirm-propose");
    }
    card->items()->addLayout(buttonRow(cancelButton, confirmButton));
    return card;
}

} // namespace orvi::contacts
