// The wizard's picture page with its menu and create button, the done page with the group card, the
// notices and the invitation link, and what follows the model on every page.
#include "Orvi/DesignSystem/ContactAvatar.h"
#include "Orvi/DesignSystem/InvitationQR.h"
#include "Orvi/DesignSystem/LinkExpiryText.h"
#include "Orvi/DesignSystem/OrviButton.h"
#include "Orvi/DesignSystem/OrviLayout.h"
#include "Orvi/DesignSystem/OrviMascot.h"
#include "Orvi/DesignSystem/OrviSpinner.h"
#include "Orvi/DesignSystem/OrviTextField.h"
#include "Orvi/DesignSystem/OrviTextStyle.h"
#include "Orvi/Groups/GroupName.h"
#include "Orvi/Groups/GroupPicture.h"
#include "Orvi/Groups/GroupsLayout.h"
#include "Orvi/Groups/NewGroupScreen.h"
#include "Orvi/Groups/NewGroupSteps.h"
#include "OrviPlatform/Resources/Localization.h"
#include "OrviPlatform/Share/ShareSheet.h"
#include "OrviPlatform/UI/Accessibility.h"
#include "OrviPlatform/UI/Shapes.h"
#include "OrviPlatform/UI/UIEnvironment.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace orvi {

using namespace groups;

namespace {

// A text action in accent, at least 44 high.
OrviTextAction* textButton(const QString& key, const QString& identifier, std::function<void()> action) {
    auto* button = new OrviTextAction(key, std::move(action));
    button->setMinimumHeight(44);
    accessibility::setIdentifier(button, identifier);
    return button;
}

QString errorWording(const DomainError& error) {
    return localized(std::holds_alternative<DomainError::Offline>(error.value) ? "new_group_error_offline"
                                                                               : "new_group_error_try_again");
}

} // namespace

QWidget* NewGroupScreen::picturePage() {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setSpacing(0);
    column->addWidget(stepTitle("new_group_picture_title"));
    column->addWidget(stepHelper("new_group_picture_helper"));
    column->addSpacing(32);
    auto* chooser = new QWidget;
    chooser->setFixedSize(196, 196);
    picture_ = new GroupPicture(model_->pictureFile(), 180, std::nullopt, chooser);
    picture_->move(8, 8);
    pictureMenu_ = new MenuButton(OrviIcon::camera, 44, chooser);
    pictureMenu_->move(196 - 44 - 8, 196 - 44 - 8);
    accessibility::setIdentifier(pictureMenu_, "new-group.picture");
    accessibility::setLabel(pictureMenu_, localized("new_group_choose_picture"));
    pictureMenu_->addItem("new_group_choose_photo", OrviIcon::image, false, [this] { choosePhoto(); });
    pictureMenu_->addItem("new_group_draw_it", OrviIcon::brush, false, [this] { setDrawing(true); });
    pictureMenu_->setDisc(colorFromARGB(OrviColour::raisedSurface), colorFromARGB(OrviColour::background));
    pictureMenu_->setIconSide(20);
    badgeSpinner_ = new OrviSpinner(20, colorFromARGB(OrviColour::accent), pictureMenu_);
    badgeSpinner_->move(12, 12);
    badgeSpinner_->setAttribute(Qt::WA_TransparentForMouseEvents);
    column->addWidget(chooser, 0, Qt::AlignHCenter);
    pictureError_ = layout::text({}, OrviTextStyle::bodyMedium, OrviColour::error);
    pictureError_->setAlignment(Qt::AlignHCenter);
    pictureError_->setContentsMargins(0, 16, 0, 0);
    accessibility::setIdentifier(pictureError_, "new-group.error");
    column->addWidget(pictureError_);
    column->addStretch(1);
    create_ = new OrviPrimaryButton("new_group_create", false, std::nullopt,
                                    [this] { tasks_.start(model_->create()); });
    accessibility::setIdentifier(create_, "new-group.create");
    return framedPage(2, content, create_);
}

QWidget* NewGroupScreen::donePage() {
    auto* page = new QWidget;
    auto* stack = new QVBoxLayout(page);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    stack->addWidget(newGroupStepBar([this] { handleBack(); }));
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setSpacing(0);
    addGreeting(column, "new_group_done_title", "new_group_done_helper");
    column->addSpacing(20);
    column->addWidget(groupCard());
    if (!model_->failedToAdd().empty()) {
        QStringList names;
        for (const auto& name : model_->failedToAdd()) {
            names << (name.empty() ? localized("contacts_someone_lower")
                                   : isolatedName(QString::fromStdString(name)));
        }
        column->addWidget(
            notice(localizedFormat("new_group_add_failed", {names.join(", ")}), "new-group.add-failed"));
    }
    if (model_->pictureFailed()) {
        column->addWidget(notice(localized("new_group_picture_failed"), "new-group.picture-failed"));
    }
    column->addSpacing(16);
    auto* links = new QWidget;
    linkHolder_ = new QVBoxLayout(links);
    linkHolder_->setContentsMargins(0, 0, 0, 0);
    column->addWidget(links);
    column->addSpacing(16);
    column->addStretch(1);
    doneScroll_ = layout::scrollColumn(content, 20, 0);
    stack->addWidget(doneScroll_, 1);
    auto* done = new OrviPrimaryButton("new_group_done", false, std::nullopt, [this] {
        if (const auto& made = model_->conversationId()) {
            finished_(*made);
        }
    });
    accessibility::setIdentifier(done, "new-group.done");
    auto* bottom = new QWidget;
    auto* padding = new QVBoxLayout(bottom);
    padding->setContentsMargins(20, 20, 20, 20);
    padding->addWidget(done);
    stack->addWidget(bottom);
    return page;
}

QWidget* NewGroupScreen::groupCard() {
    auto* cardWidget = new Panel(20, OrviColour::surface);
    auto* row = new QHBoxLayout(cardWidget);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(12);
    row->addWidget(new GroupPicture(model_->pictureFile(), 56, 14.0));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(layout::text(QString::fromStdString(GroupName::trimmed(model_->name())),
                                  OrviTextStyle::titleMedium, OrviColour::text));
    const auto count = static_cast<qlonglong>(model_->selected().size() - model_->failedToAdd().size() + 1);
    auto* members = layout::text(localizedFormat("new_group_members", {QLocale().toString(count)}),
                                 OrviTextStyle::bodySmall, OrviColour::muted);
    accessibility::setIdentifier(members, "new-group.member-count");
    texts->addWidget(members);
    row->addLayout(texts, 1);
    auto* avatars = new QHBoxLayout;
    avatars->setSpacing(-8);
    const auto added = model_->addedContacts();
    for (std::size_t index = 0; index < std::min<std::size_t>(3, added.size()); ++index) {
        auto* avatar = new ContactAvatar(QString::fromStdString(added[index].peerDisplayName), 36,
                                         added[index].peerUserId);
        avatar->setObjectName("new-group.avatar");
        avatars->addWidget(avatar);
    }
    row->addLayout(avatars);
    accessibility::setLabel(cardWidget, QString::fromStdString(GroupName::trimmed(model_->name())) + ", " +
                                            members->text());
    return cardWidget;
}

QWidget* NewGroupScreen::notice(const QString& text, const QString& identifier) {
    auto* holder = new QWidget;
    auto* outside = new QVBoxLayout(holder);
    outside->setContentsMargins(0, 12, 0, 0);
    auto* panel = new Panel(16, OrviColour::surface, OrviColour::notice);
    auto* inside = new QVBoxLayout(panel);
    inside->setContentsMargins(14, 14, 14, 14);
    auto* shown = layout::text(text, OrviTextStyle::bodyMedium, OrviColour::text);
    accessibility::setIdentifier(shown, identifier);
    inside->addWidget(shown);
    outside->addWidget(panel);
    return holder;
}

QWidget* NewGroupScreen::linkSection() {
    auto* section = new QWidget;
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    const auto retry = [this] { tasks_.start(model_->createLink()); };
    if (const auto& link = model_->link()) {
        const QUrl url(QString::fromStdString(link->url));
        auto* qr = new InvitationQR(url, false);
        accessibility::setLabel(qr, localized("new_group_link_qr"));
        column->addWidget(qr, 0, Qt::AlignHCenter);
        auto* expiry = layout::text(linkExpiryText(link->expiresAt, QDateTime::currentDateTimeUtc()),
                                    OrviTextStyle::bodyMedium, OrviColour::muted);
        expiry->setAlignment(Qt::AlignHCenter);
        expiry->setContentsMargins(0, 8, 0, 0);
        accessibility::setIdentifier(expiry, "new-group.expiry");
        column->addWidget(expiry);
        auto* actionsRow = new QWidget;
        actionsRow->setObjectName("new-group.link-actions");
        auto* actions = new QHBoxLayout(actionsRow);
        actions->setContentsMargins(0, 12, 0, 0);
        actions->setSpacing(12);
        auto* copy = new OrviSecondaryButton(
            copied_ ? "common_copied" : "invite_copy_code", false,
            iconImage(OrviIcon::copy, colorFromARGB(OrviColour::text), QSize(20, 20)), 16, [this, url] {
                ShareSheet::copy({url});
                copied_ = true;
                scheduleUpdate();
            });
        accessibility::setIdentifier(copy, "new-group.copy");
        actions->addWidget(copy, 1);
        auto* share = new OrviOutlinedButton(
            "common_share", iconImage(OrviIcon::share, colorFromARGB(OrviColour::text), QSize(20, 20)), 16,
            [this, url] { new ShareSheet(window(), {url}, {}); });
        accessibility::setIdentifier(share, "new-group.share");
        actions->addWidget(share, 1);
        column->addWidget(actionsRow);
    } else if (!model_->creatingLink() && !model_->linkFailed()) {
        column->addWidget(textButton("new_group_invite_link", "new-group.invite-link", retry), 0,
                          Qt::AlignHCenter);
    } else {
        column->addWidget(new InvitationQR(std::nullopt, model_->linkFailed()), 0, Qt::AlignHCenter);
        if (model_->linkFailed()) {
            auto* failed = layout::text(localized("new_group_link_failed"), OrviTextStyle::bodyMedium,
                                        OrviColour::muted);
            failed->setAlignment(Qt::AlignHCenter);
            failed->setContentsMargins(0, 8, 0, 0);
            accessibility::setIdentifier(failed, "new-group.link-failed");
            column->addWidget(failed);
            column->addWidget(textButton("common_try_again", "new-group.link-retry", retry), 0,
                              Qt::AlignHCenter);
        }
    }
    return section;
}

void NewGroupScreen::updatePage() {
    if (nameField_) {
        nameField_->setError(nameError());
        continue_->setEnabled(model_->nameIsValid());
    }
    if (memberList_) {
        fillMembers();
    }
    if (picture_) {
        picture_->setFile(model_->pictureFile());
        pictureMenu_->setEnabled(!model_->creating());
        pictureMenu_->setIconShown(!model_->importingPicture());
        badgeSpinner_->setVisible(model_->importingPicture());
        pictureError_->setVisible(model_->error().has_value());
        if (const auto& error = model_->error()) {
            pictureError_->setText(localizedFormat("new_group_create_failed", {errorWording(*error)}));
        }
        create_->setText(localized(model_->creating() ? "new_group_creating" : "new_group_create"));
        create_->setLoading(model_->creating());
        create_->setEnabled(!model_->creating() && !model_->importingPicture());
    }
    if (linkHolder_) {
        layout::clearLayout(linkHolder_);
        linkHolder_->addWidget(linkSection());
        const bool link = model_->link().has_value();
        if (link && !linkShown_ && doneScroll_) {
            // The link just made: the greeting, the card and the notices above it may push its copy and
            // share row below the page's fold, where it looks hidden under the done button. Once the
            // page has grown by the link, the row comes into view.
            connect(
                doneScroll_->verticalScrollBar(), &QScrollBar::rangeChanged, doneScroll_,
                [scroll = doneScroll_] {
                    if (auto* row = scroll->widget()->findChild<QWidget*>("new-group.link-actions")) {
                        scroll->ensureWidgetVisible(row, 0, 0);
                    }
                },
                Qt::SingleShotConnection);
        }
        linkShown_ = link;
    }
}

} // namespace orvi
