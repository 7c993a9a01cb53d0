#include "Orvi/Invites/InviteScreen.h"

#include "Orvi/DesignSystem/InvitationQR.h"
#include "Orvi/DesignSystem/LinkExpiryText.h"
#include "Orvi/DesignSystem/OrviBackButton.h"
#include "Orvi/DesignSystem/OrviButton.h"
#include "Orvi/DesignSystem/OrviColours.h"
#include "Orvi/DesignSystem/OrviHeader.h"
#include "Orvi/DesignSystem/OrviIcon.h"
#include "Orvi/DesignSystem/OrviLayout.h"
#include "Orvi/DesignSystem/OrviMascot.h"
#include "Orvi/DesignSystem/OrviSpinner.h"
#include "Orvi/DesignSystem/RoundedFill.h"
#include "Orvi/Domain/InvitationErrorKey.h"
#include "OrviPlatform/Resources/Localization.h"
#include "OrviPlatform/Share/ShareSheet.h"
#include "OrviPlatform/UI/Accessibility.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace orvi {

namespace {

// A card that picks the link's kind: the icon on its disc, a title and a helper, and a chevron.
class ChoiceCard : public QAbstractButton {
  public:
    ChoiceCard(OrviIcon icon, const QString& titleKey, const QString& helperKey) {
        setMinimumHeight(88);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
        setCursor(Qt::PointingHandCursor);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(16, 12, 16, 12);
        row->setSpacing(16);
        auto* disc = new Label({}, this);
        disc->setFixedSize(52, 52);
        disc->setAlignment(Qt::AlignCenter);
        disc->setPixmap(iconImage(icon, QColor::fromRgba(OrviColour::accent), QSize(24, 24)));
        disc->setStyleSheet(
            QStringLiteral("background:%1;border-radius:26px;").arg(styleSheetColour(OrviColour::iconDisc)));
        row->addWidget(disc);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto* title = layout::centredText(localized(titleKey), OrviTextStyle::titleMedium, OrviColour::text);
        auto* helper =
            layout::centredText(localized(helperKey), OrviTextStyle::bodyMedium, OrviColour::muted);
        title->setAlignment(Qt::AlignLeading);
        helper->setAlignment(Qt::AlignLeading);
        texts->addWidget(title);
        texts->addWidget(helper);
        row->addLayout(texts, 1);
        auto* chevron = new Label({}, this);
        chevron->setPixmap(
            iconImage(OrviIcon::chevronRight, QColor::fromRgba(OrviColour::muted), QSize(22, 22)));
        row->addWidget(chevron);
        accessibility::setLabel(this, localized(titleKey) + ", " + localized(helperKey));
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        paintRoundedFill(*this, 20, QColor::fromRgba(OrviColour::surface));
    }
    bool hitButton(const QPoint& position) const override {
        QPainterPath card;
        card.addRoundedRect(QRectF(rect()), 20, 20);
        return card.contains(position);
    }
};

OrviMascotView* mascot(OrviMascot pose, int side) {
    auto* view = new OrviMascotView(pose, std::nullopt);
    view->setFixedSize(side, side);
    return view;
}

} // namespace

InviteScreen::InviteScreen(std::unique_ptr<InviteModel> model, std::function<void()> back, QWidget* parent)
    : QWidget(parent), model_(std::move(model)), back_(std::move(back)) {
    layout::prepareScreen(this, "route.invite");
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    stack->addLayout(backBar(new OrviBackButton("invite.back", OrviColour::accent, [this] { back_(); })));
    panes_ = new QStackedLayout;
    checking_ = new QWidget;
    auto* centred = new QVBoxLayout(checking_);
    centred->addWidget(new OrviSpinner(48, QColor::fromRgba(OrviColour::accent)), 0, Qt::AlignCenter);
    panes_->addWidget(checking_);
    panes_->addWidget(choosePane_ = makeChoosePane());
    panes_->addWidget(createdPane_ = makeCreatedPane());
    stack->addLayout(panes_, 1);
    follow(model_.get(), this, [this] { refresh(); });
}

QWidget* InviteScreen::makeChoosePane() {
    auto* column = new QWidget;
    auto* items = new QVBoxLayout(column);
    items->setContentsMargins(0, 0, 0, 0);
    items->setSpacing(0);
    items->addWidget(mascot(OrviMascot::question, 170), 0, Qt::AlignHCenter);
    items->addSpacing(16);
    items->addWidget(layout::centredTitle(localized("invite_choice_title"), "invite.title"));
    items->addSpacing(6);
    items->addWidget(
        layout::centredText(localized("invite_choice_helper"), OrviTextStyle::bodyLarge, OrviColour::muted));
    items->addSpacing(28);
    items->addWidget(choiceCard(RelationshipType::friend_));
    items->addSpacing(12);
    items->addWidget(choiceCard(RelationshipType::partner));
    items->addStretch(1);
    return layout::scrollColumn(column, 20, 0);
}

QWidget* InviteScreen::choiceCard(RelationshipType type) {
    const bool partner = type == RelationshipType::partner;
    auto* card =
        partner
            ? new ChoiceCard(OrviIcon::heartFilled, "invite_choice_partner", "invite_choice_partner_helper")
            : new ChoiceCard(OrviIcon::userPlus, "invite_choice_friend", "invite_choice_friend_helper");
    accessibility::setIdentifier(card, partner ? "invite.choose-partner" : "invite.choose-friend");
    connect(card, &QAbstractButton::clicked, this, [this, type] { choose(type); });
    return card;
}

QWidget* InviteScreen::makeCreatedPane() {
    auto* column = new QWidget;
    auto* items = new QVBoxLayout(column);
    items->setContentsMargins(0, 0, 0, 0);
    items->setSpacing(0);
    friendMascot_ = mascot(OrviMascot::hey, 140);
    partnerMascot_ = mascot(OrviMascot::love, 140);
    items->addWidget(friendMascot_, 0, Qt::AlignHCenter);
    items->addWidget(partnerMascot_, 0, Qt::AlignHCenter);
    items->addSpacing(12);
    items->addWidget(title_ = layout::centredTitle({}, "invite.title"));
    items->addSpacing(6);
    items->addWidget(helper_ = layout::centredText({}, OrviTextStyle::bodyLarge, OrviColour::muted));
    items->addSpacing(20);
    items->addWidget(qr_ = new InvitationQR(std::nullopt, false), 0, Qt::AlignHCenter);
    items->addSpacing(12);
    items->addWidget(expiry_ = layout::centredText({}, OrviTextStyle::bodyMedium, OrviColour::muted));
    accessibility::setIdentifier(expiry_, "invite.expiry");
    items->addWidget(failure_ = layout::centredText({}, OrviTextStyle::bodyMedium, OrviColour::error));
    accessibility::setIdentifier(failure_, "invite.create-failed");
    retry_ = new QWidget;
    auto* retryRow = new QVBoxLayout(retry_);
    retryRow->setContentsMargins(0, 8, 0, 0);
    auto* retry = new OrviSecondaryButton("common_try_again", false, {}, 16,
                                          [this] { tasks_.start(model_->create(model_->requested())); });
    accessibility::setIdentifier(retry, "invite.retry");
    retryRow->addWidget(retry);
    items->addWidget(retry_);
    items->addSpacing(20);
    auto* actions = new QHBoxLayout;
    actions->setSpacing(12);
    copy_ =
        new OrviSecondaryButton("invite_copy_code", false,
                                iconImage(OrviIcon::copy, QColor::fromRgba(OrviColour::text), QSize(20, 20)),
                                16, [this] { copyLink(); });
    accessibility::setIdentifier(copy_, "invite.copy");
    actions->addWidget(copy_, 1);
    auto* share = new OrviPrimaryButton("common_share", false, 28, [this] {
        if (const auto& created = model_->created()) {
            new ShareSheet(window(), {QUrl(QString::fromStdString(created->url))}, {});
        }
    });
    share->setImage(iconImage(OrviIcon::share, QColor::fromRgba(OrviColour::background), QSize(20, 20)));
    accessibility::setIdentifier(share, "invite.share");
    share_ = share;
    auto* placeholder = new OrviPrimaryButton("common_share", false, std::nullopt, [] {});
    placeholder->setEnabled(false);
    sharePlaceholder_ = placeholder;
    actions->addWidget(share_, 1);
    actions->addWidget(sharePlaceholder_, 1);
    items->addLayout(actions);
    items->addStretch(1);
    return layout::scrollColumn(column, 20, 24);
}

void InviteScreen::showEvent(QShowEvent*) {
    tasks_.start(model_->check());
}

void InviteScreen::choose(RelationshipType type) {
    if (model_->pane() != InviteModel::Pane::created) {
        model_->setPane(InviteModel::Pane::created);
    }
    tasks_.start(model_->create(type));
}

void InviteScreen::copyLink() {
    const auto& created = model_->created();
    if (!created) {
        return;
    }
    ShareSheet::copy({QUrl(QString::fromStdString(created->url))});
    copied_ = true;
    refresh();
}

void InviteScreen::refresh() {
    switch (model_->pane()) {
    case InviteModel::Pane::checking:
        panes_->setCurrentWidget(checking_);
        return;
    case InviteModel::Pane::choose:
        panes_->setCurrentWidget(choosePane_);
        return;
    case InviteModel::Pane::created:
        panes_->setCurrentWidget(createdPane_);
        break;
    }
    const auto& created = model_->created();
    const bool partner =
        (created ? created->relationshipType : model_->requested()) == RelationshipType::partner;
    friendMascot_->setVisible(!partner);
    partnerMascot_->setVisible(partner);
    title_->setText(localized(partner ? "invite_title_partner" : "invite_title_friend"));
    helper_->setText(localized(partner ? "invite_helper_partner" : "invite_helper_friend"));
    std::optional<QUrl> link;
    if (created) {
        link = QUrl(QString::fromStdString(created->url));
    }
    qr_->setLink(link, model_->failed());
    expiry_->setVisible(created.has_value());
    if (created) {
        expiry_->setText(linkExpiryText(created->expiresAt, QDateTime::currentDateTimeUtc()));
    }
    const bool failed = !created && model_->failed() && model_->error();
    failure_->setVisible(failed);
    retry_->setVisible(failed);
    if (failed) {
        failure_->setText(
            localizedFormat("invite_create_failed", {localized(invitationErrorKey(*model_->error()))}));
    }
    copy_->setText(localized(copied_ ? "common_copied" : "invite_copy_code"));
    copy_->setEnabled(created.has_value());
    share_->setVisible(created.has_value());
    sharePlaceholder_->setVisible(!created);
}

} // namespace orvi
