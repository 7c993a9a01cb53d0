#include "Orvi/Invites/InvitePreviewScreen.h"

#include "Orvi/DesignSystem/ContactAvatar.h"
#include "Orvi/DesignSystem/OrviBackButton.h"
#include "Orvi/DesignSystem/OrviButton.h"
#include "Orvi/DesignSystem/OrviColours.h"
#include "Orvi/DesignSystem/OrviHeader.h"
#include "Orvi/DesignSystem/OrviLayout.h"
#include "Orvi/DesignSystem/OrviMascot.h"
#include "Orvi/DesignSystem/OrviSpinner.h"
#include "Orvi/DesignSystem/PartnerCelebrationView.h"
#include "Orvi/Domain/CanonicalUUID.h"
#include "Orvi/Domain/InvitationErrorKey.h"
#include "OrviPlatform/Resources/Localization.h"
#include "OrviPlatform/UI/Accessibility.h"
#include "OrviPlatform/UI/HeldWork.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

namespace orvi {

namespace {

QString name(const std::string& text) {
    return QString::fromStdString(text);
}

QString problemKey(const DomainError& error) {
    if (error == DomainError::offline()) {
        return "preview_problem_offline";
    }
    if (const auto* service = std::get_if<DomainError::Service>(&error.value)) {
        if (service->status == 400 || service->status == 404) {
            return "preview_problem_gone";
        }
        if (service->status == 410) {
            return "preview_problem_expired";
        }
    }
    return "preview_problem_unknown";
}

OrviText* body(const QString& shown) {
    auto* label = layout::centredText(shown, OrviTextStyle::bodyLarge, OrviColour::muted);
    label->setContentsMargins(0, 6, 0, 0);
    return label;
}

OrviMascotView* mascot(OrviMascot pose) {
    auto* view = new OrviMascotView(pose, std::nullopt);
    view->setFixedSize(150, 150);
    return view;
}

QWidget* secondaryButton(const QString& key, std::function<void()> action) {
    return new OrviSecondaryButton(key, false, {}, 16, std::move(action));
}

// The inviter's large avatar with two accent sparkles on either side.
class InviterPicture : public QWidget {
  public:
    explicit InviterPicture(const QString& name) {
        setFixedSize(200, 140);
        auto* avatar = new ContactAvatar(name, 120, this);
        avatar->setGeometry(40, 10, 120, 120);
        accessibility::setHidden(this);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(
            QPen(QColor::fromRgba(OrviColour::accent), 4, Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin));
        const QPointF c = QRectF(rect()).center();
        for (const double side : {-1.0, 1.0}) {
            QPainterPath strokes;
            strokes.moveTo(c + QPointF(side * 78, -28));
            strokes.lineTo(c + QPointF(side * 92, -40));
            strokes.moveTo(c + QPointF(side * 82, -8));
            strokes.lineTo(c + QPointF(side * 98, -8));
            painter.drawPath(strokes);
        }
    }
};

// The card with the inviter's avatar and name.
QWidget* inviterCard(const QString& inviter) {
    auto* card = new QWidget;
    card->setObjectName("invite.card");
    card->setStyleSheet(QStringLiteral("#invite\\.card{background:%1;border-radius:16px;}")
                            .arg(styleSheetColour(OrviColour::surface)));
    card->setAttribute(Qt::WA_StyledBackground);
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(12);
    row->addWidget(new ContactAvatar(inviter, 40));
    auto* shown = layout::centredText(inviter, OrviTextStyle::titleMedium, OrviColour::text);
    shown->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    row->addWidget(shown, 1);
    accessibility::setHidden(card);
    return card;
}

// Why the partnership did not come about: the server's reason, else ours.
QWidget* downgradeNotice(const std::optional<std::string>& reason) {
    auto* notice = new QWidget;
    notice->setObjectName("invite.downgraded");
    notice->setStyleSheet(
        QStringLiteral("#invite\\.downgraded{background:%1;border:1px solid %2;border-radius:16px;}")
            .arg(styleSheetColour(OrviColour::surface))
            .arg(styleSheetColour(OrviColour::outline)));
    notice->setAttribute(Qt::WA_StyledBackground);
    auto* column = new QVBoxLayout(notice);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(4);
    auto* heading =
        layout::centredText(localized("preview_not_partners"), OrviTextStyle::titleSmall, OrviColour::text);
    const QString why = reason ? name(*reason) : localized("preview_not_partners_reason");
    auto* explanation = layout::centredText(why, OrviTextStyle::bodyMedium, OrviColour::muted);
    heading->setAlignment(Qt::AlignLeading);
    explanation->setAlignment(Qt::AlignLeading);
    column->addWidget(heading);
    column->addWidget(explanation);
    accessibility::setLabel(notice, heading->text() + ", " + why);
    return layout::padded(notice, {0, 16, 0, 0});
}

} // namespace

InvitePreviewScreen::InvitePreviewScreen(std::unique_ptr<InvitePreviewModel> model, Actions actions,
                                         QWidget* parent)
    : QWidget(parent), model_(std::move(model)), actions_(std::move(actions)) {
    layout::prepareScreen(this, "route.invite-preview");
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    follow(model_.get(), this, [this] { refresh(); });
}

InvitePreviewScreen::~InvitePreviewScreen() {
    // The inviter's avatar ends its load while the screen is whole.
    endHeldWork(*this);
}

void InvitePreviewScreen::showEvent(QShowEvent*) {
    tasks_.start(model_->load());
}

QString InvitePreviewScreen::layoutKey() const {
    if (model_->becamePartners()) {
        return "celebration";
    }
    QStringList key;
    key << QString::number(model_->accepted().has_value()) << QString::number(model_->loading())
        << QString::number(model_->preview().has_value()) << QString::number(model_->accepting());
    if (const auto& error = model_->error()) {
        key << QString::number(error->value.index()) << invitationErrorKey(*error) << problemKey(*error);
    }
    if (const auto standing = model_->standing()) {
        key << QString::number(standing->value.index());
        if (const auto* offer = standing->as<PreviewStanding::Offer>()) {
            key << QString::number(offer->becomesPartners) << QString::number(offer->onlyFriends)
                << QString::number(offer->upgradesFriend);
        } else if (const auto* connected = standing->as<PreviewStanding::Connected>()) {
            key << QString::number(connected->partnered);
        }
    }
    return key.join(',');
}

void InvitePreviewScreen::refresh() {
    const QString key = layoutKey();
    if (key == shownKey_) {
        if (celebration_) {
            celebration_->setOpening(model_->opening(), model_->openFailed());
        }
        return;
    }
    shownKey_ = key;
    if (content_) {
        content_->hide();
        content_->deleteLater();
    }
    if (key == "celebration") {
        celebration_ =
            new PartnerCelebrationView(name(model_->accepted()->peerDisplayName), model_->opening(),
                                       model_->openFailed(), [this] { tasks_.start(celebrationContinue()); });
        content_ = celebration_;
    } else {
        content_ = new QWidget;
        auto* stack = new QVBoxLayout(content_);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->setSpacing(0);
        stack->addLayout(
            backBar(new OrviBackButton("invite.back", OrviColour::accent, [this] { actions_.done(); })));
        stack->addWidget(layout::scrollColumn(makeColumn(), 20, 24), 1);
    }
    layout()->addWidget(content_);
}

QWidget* InvitePreviewScreen::makeColumn() {
    auto* column = new QWidget;
    auto* items = new QVBoxLayout(column);
    items->setContentsMargins(0, 0, 0, 0);
    items->setSpacing(0);
    if (model_->accepted()) {
        addConnected(items);
    } else if (model_->loading() || (!model_->preview() && !model_->error())) {
        addChecking(items);
    } else if (model_->preview()) {
        addPreview(items);
    } else {
        addProblem(items);
    }
    items->addStretch(1);
    return column;
}

void InvitePreviewScreen::addChecking(QVBoxLayout* items) {
    auto* checking = new QWidget;
    auto* stack = new QVBoxLayout(checking);
    stack->setContentsMargins(0, 120, 0, 0);
    stack->setSpacing(16);
    stack->addWidget(new OrviSpinner(48, QColor::fromRgba(OrviColour::accent)), 0, Qt::AlignHCenter);
    stack->addWidget(body(localized("preview_checking")));
    accessibility::setIdentifier(checking, "invite.checking");
    accessibility::setLabel(checking, localized("preview_checking"));
    items->addWidget(checking);
}

void InvitePreviewScreen::addProblem(QVBoxLayout* items) {
    const DomainError& error = *model_->error();
    items->addSpacing(24);
    items->addWidget(mascot(OrviMascot::surprised), 0, Qt::AlignHCenter);
    items->addSpacing(16);
    items->addWidget(layout::centredTitle(localized(problemKey(error)), "invite.problem"));
    items->addSpacing(28);
    if (error == DomainError::offline()) {
        auto* retry = new OrviPrimaryButton("common_try_again", false, std::nullopt, [this] {
            model_->clearPreview();
            tasks_.start(model_->load());
        });
        accessibility::setIdentifier(retry, "invite.retry");
        items->addWidget(retry);
        items->addSpacing(10);
    }
    items->addWidget(secondaryButton("common_back", [this] { actions_.done(); }));
}

void InvitePreviewScreen::addPreview(QVBoxLayout* items) {
    const InvitationPreview& preview = *model_->preview();
    const QString inviter = name(preview.inviterDisplayName);
    const PreviewStanding standing = *model_->standing();
    items->addWidget(new InviterPicture(inviter), 0, Qt::AlignHCenter);
    items->addSpacing(20);
    if (const auto* offer = standing.as<PreviewStanding::Offer>()) {
        items->addWidget(layout::centredTitle(offer->becomesPartners
                                                  ? localizedFormat("preview_become_partners", {inviter})
                                                  : localizedFormat("preview_add_person", {inviter}),
                                              "invite.title"));
        items->addWidget(body(offer->becomesPartners ? localized("preview_partner_body")
                              : offer->onlyFriends   ? localizedFormat("preview_only_friends_body", {inviter})
                                                     : localized("preview_friend_body")));
        if (offer->upgradesFriend) {
            auto* note = body(localized("preview_upgrade_note"));
            note->setContentsMargins(0, 8, 0, 0);
            items->addWidget(note);
        }
        items->addSpacing(20);
        items->addWidget(inviterCard(inviter));
        if (const auto& error = model_->error()) {
            auto* line = layout::centredText(localized(invitationErrorKey(*error)), OrviTextStyle::bodyMedium,
                                             OrviColour::error);
            line->setContentsMargins(0, 12, 0, 0);
            accessibility::setIdentifier(line, "invite.error");
            items->addWidget(line);
        }
        items->addSpacing(20);
        const bool accepting = model_->accepting();
        auto* accept =
            new OrviPrimaryButton(accepting                ? "preview_adding"
                                  : offer->becomesPartners ? "preview_accept_proposal"
                                                           : "preview_add_friend",
                                  accepting, std::nullopt, [this] { tasks_.start(model_->accept()); });
        accessibility::setIdentifier(accept, "invite.accept");
        items->addWidget(accept);
        items->addSpacing(10);
        auto* cancel = secondaryButton("common_cancel", [this] { actions_.done(); });
        cancel->setEnabled(!accepting);
        accessibility::setIdentifier(cancel, "invite.cancel");
        items->addWidget(cancel);
    } else if (standing.as<PreviewStanding::OwnInvitation>()) {
        items->addWidget(layout::centredTitle(localized("preview_own_invitation"), "invite.title"));
        items->addWidget(body(localized("preview_own_invitation_body")));
        items->addSpacing(28);
        items->addWidget(secondaryButton("common_back", [this] { actions_.done(); }));
    } else {
        items->addWidget(
            layout::centredTitle(localizedFormat("preview_already_connected", {inviter}), "invite.title"));
        if (standing.as<PreviewStanding::Connected>()->partnered) {
            items->addWidget(body(localized("preview_already_partnered")));
        }
        items->addSpacing(28);
        addDrawButton(items, preview.inviterUserId);
        items->addWidget(secondaryButton("common_back", [this] { actions_.done(); }));
    }
}

void InvitePreviewScreen::addConnected(QVBoxLayout* items) {
    const AcceptedInvitation& accepted = *model_->accepted();
    items->addWidget(mascot(OrviMascot::hey), 0, Qt::AlignHCenter);
    items->addSpacing(16);
    items->addWidget(layout::centredTitle(localized("preview_connected"), "invite.title"));
    items->addWidget(
        body(localizedFormat(accepted.effectiveType == RelationshipType::partner ? "preview_now_your_partner"
                                                                                 : "preview_now_your_friend",
                             {name(accepted.peerDisplayName)})));
    if (accepted.downgraded) {
        items->addWidget(downgradeNotice(accepted.downgradeReason));
    }
    items->addSpacing(28);
    addDrawButton(items, accepted.peerUserId);
    auto* done = secondaryButton("common_not_now", [this] { actions_.done(); });
    accessibility::setIdentifier(done, "invite.done");
    items->addWidget(done);
}

void InvitePreviewScreen::addDrawButton(QVBoxLayout* items, const std::string& userId) {
    const auto canonical = canonicalUUIDString(userId);
    if (!canonical) {
        return;
    }
    auto* draw = new OrviPrimaryButton("contacts_draw_something", false, std::nullopt,
                                       [this, id = *canonical] { actions_.drawWith(id); });
    accessibility::setIdentifier(draw, "invite.draw");
    items->addWidget(draw);
    items->addSpacing(10);
}

QCoro::Task<> InvitePreviewScreen::celebrationContinue() {
    const auto conversation = co_await model_->open();
    // Not from the screen's going, which waits for this task.
    if (conversation && tasks_.alive()) {
        actions_.openConversation(*conversation);
    }
}

} // namespace orvi
