// The group screen's panels: the invitation-link card, the removed-member rows, the rename sheet and
// the add-members panel.
#include "Orvi/DesignSystem/ContactAvatar.h"
#include "Orvi/DesignSystem/OrviBackButton.h"
#include "Orvi/DesignSystem/OrviButton.h"
#include "Orvi/DesignSystem/OrviHeader.h"
#include "Orvi/DesignSystem/OrviLayout.h"
#include "Orvi/DesignSystem/OrviTextField.h"
#include "Orvi/DesignSystem/OrviTextStyle.h"
#include "Orvi/Groups/GroupName.h"
#include "Orvi/Groups/GroupScreen.h"
#include "Orvi/Groups/GroupsLayout.h"
#include "OrviPlatform/Resources/Localization.h"
#include "OrviPlatform/Share/ShareSheet.h"
#include "OrviPlatform/UI/Accessibility.h"
#include "OrviPlatform/UI/Overlays.h"
#include "OrviPlatform/UI/Shapes.h"
#include "OrviPlatform/UI/UIEnvironment.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QUrl>
#include <QVBoxLayout>

namespace orvi {

using namespace groups;

namespace {

QString shownText(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace

std::vector<Relationship> GroupScreen::candidates() const {
    const QString query = query_.trimmed();
    std::vector<Relationship> kept;
    for (auto& contact : model_->addableContacts()) {
        if (query.isEmpty() || shownText(contact.peerDisplayName).contains(query, Qt::CaseInsensitive)) {
            kept.push_back(std::move(contact));
        }
    }
    return kept;
}

QWidget* GroupScreen::linkCard() {
    auto* frame = new QWidget;
    auto* outside = new QVBoxLayout(frame);
    outside->setContentsMargins(0, 20, 0, 0);
    auto* cardWidget = new Panel(20, OrviColour::surface);
    accessibility::setIdentifier(cardWidget, "group.link-card");
    auto* column = new QVBoxLayout(cardWidget);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);
    auto* header = new QHBoxLayout;
    header->setSpacing(12);
    auto* icon = new Label;
    icon->setPixmap(iconImage(OrviIcon::link, colorFromARGB(OrviColour::accent), QSize(22, 22)));
    header->addWidget(icon);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(
        layout::text(localized("group_invite_link"), OrviTextStyle::titleMedium, OrviColour::text));
    texts->addWidget(
        layout::text(localized("group_invite_link_helper"), OrviTextStyle::bodySmall, OrviColour::muted));
    header->addLayout(texts, 1);
    column->addLayout(header);
    if (const auto& fresh = model_->freshLink()) {
        column->addWidget(freshLinkActions(*fresh));
    } else {
        auto* create = new OrviPrimaryButton("group_create_link", false, std::nullopt, [this] {
            copied_ = false;
            tasks_.start(model_->createLink());
        });
        create->setEnabled(!model_->busy());
        accessibility::setIdentifier(create, "group.create-link");
        column->addWidget(create);
    }
    for (const auto& link : model_->links()) {
        column->addWidget(linkRow(link));
    }
    outside->addWidget(cardWidget);
    return frame;
}

QWidget* GroupScreen::freshLinkActions(const std::string& url) {
    auto* actions = new QWidget;
    auto* row = new QHBoxLayout(actions);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    const QUrl link(shownText(url));
    auto* copy =
        new OrviSecondaryButton(copied_ ? "common_copied" : "group_link_copy", false, {}, 16, [this, link] {
            ShareSheet::copy({link});
            copied_ = true;
            scheduleRebuild();
        });
    accessibility::setIdentifier(copy, "group.copy-link");
    row->addWidget(copy, 1);
    auto* share = new OrviOutlinedButton("common_share", {}, 16,
                                         [this, link] { new ShareSheet(window(), {link}, {}); });
    accessibility::setIdentifier(share, "group.share-link");
    row->addWidget(share, 1);
    auto* done =
        new OrviSecondaryButton("group_link_done", false, {}, 16, [this] { model_->clearFreshLink(); });
    accessibility::setIdentifier(done, "group.link-done");
    row->addWidget(done, 1);
    return actions;
}

QWidget* GroupScreen::linkRow(const GroupLinkSummary& link) {
    auto* row = new QWidget;
    accessibility::setIdentifier(row, "group.link." + shownText(link.invitationId));
    auto* items = new QHBoxLayout(row);
    items->setContentsMargins(0, 0, 0, 0);
    auto* joined = layout::text(localizedFormat("group_link_row", {joinedText(link.acceptanceCount)}),
                                OrviTextStyle::bodyMedium, OrviColour::muted);
    joined->setObjectName("group.link-joined");
    items->addWidget(joined, 1);
    auto* revoke = new OrviTextAction("group_link_revoke", OrviColour::error, OrviColour::dimmedAdaptive,
                                      textActionSize, {});
    connect(revoke, &QAbstractButton::clicked, this,
            [this, id = link.invitationId] { tasks_.start(model_->revokeLink(id)); });
    revoke->setEnabled(!model_->busy());
    accessibility::setIdentifier(revoke, "group.revoke-link." + shownText(link.invitationId));
    items->addWidget(revoke);
    return row;
}

QWidget* GroupScreen::removalRow(const GroupRemoval& removal) {
    auto* row = new QWidget;
    auto* items = new QHBoxLayout(row);
    items->setContentsMargins(0, 0, 0, 0);
    items->setSpacing(12);
    // Initials only: a removed person's picture is never fetched.
    items->addWidget(new ContactAvatar(shownText(removal.displayName), 36));
    items->addWidget(
        layout::text(shownText(removal.displayName), OrviTextStyle::bodyLarge, OrviColour::muted), 1);
    if (removal.rejoinAllowed) {
        auto* note =
            new OrviText(localized("group_can_rejoin"), OrviTextStyle::bodySmall, OrviColour::dimmedAdaptive);
        note->setObjectName("group.can-rejoin");
        items->addWidget(note);
    } else {
        auto* allow = new OrviPillButton(
            "group_allow_rejoin", OrviPillButton::Style::outlined, pillSize,
            [this, userId = removal.userId] { tasks_.start(model_->allowRejoin(userId)); });
        allow->setEnabled(!model_->busy());
        accessibility::setIdentifier(allow, "group.allow-rejoin." + shownText(removal.userId));
        items->addWidget(allow);
    }
    return row;
}

void GroupScreen::openRename() {
    if (sheet_) {
        return;
    }
    newName_ = model_->detail() ? shownText(model_->detail()->name) : QString();
    renaming_ = true;
    auto* form = renameForm();
    sheet_ = new Sheet(this, form, new SheetGrabber, [this] { renaming_ = false; });
    sheet_->show();
    updateRenameForm();
    renameField_->input()->setFocus();
}

QWidget* GroupScreen::renameForm() {
    auto* form = new QWidget;
    form->setFixedHeight(260);
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(20);
    auto* heading = layout::text(localized("group_rename"), OrviTextStyle::titleLarge, OrviColour::text);
    accessibility::setHeader(heading);
    column->addWidget(heading);
    renameField_ = new OrviTextField("group_name", std::nullopt, "group.rename-field");
    renameField_->setText(newName_);
    renameField_->setFocused(true);
    connect(renameField_, &OrviTextField::textEdited, this, [this](const QString& text) {
        newName_ = text;
        updateRenameForm();
    });
    column->addWidget(renameField_);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    auto* cancel = new OrviSecondaryButton("common_cancel", false, {}, 16, [this] {
        if (sheet_) {
            sheet_->dismiss();
        }
    });
    accessibility::setIdentifier(cancel, "group.rename-cancel");
    buttons->addWidget(cancel, 1);
    renameSave_ = new OrviPrimaryButton("common_save", false, std::nullopt, [this] {
        const std::string typed = newName_.toStdString();
        if (sheet_) {
            sheet_->dismiss();
        }
        tasks_.start(model_->rename(typed));
    });
    accessibility::setIdentifier(renameSave_, "group.rename-save");
    buttons->addWidget(renameSave_, 1);
    column->addLayout(buttons);
    connect(renameField_->input(), &QLineEdit::returnPressed, this, [this] {
        if (renameSave_ && renameSave_->isEnabled()) {
            renameSave_->click();
        }
    });
    return form;
}

void GroupScreen::updateRenameForm() {
    if (!renameField_ || !renameSave_) {
        return;
    }
    const std::string typed = newName_.toStdString();
    const std::string trimmed = GroupName::trimmed(typed);
    const bool tooLong = GroupName::tooLong(typed);
    const std::string current = model_->detail() ? model_->detail()->name : std::string();
    renameField_->setError(tooLong
                               ? std::optional(localizedFormat("new_group_name_too_long",
                                                               {QLocale().toString(GroupName::maxLength)}))
                               : std::nullopt);
    // Save also waits while another change runs, which the model would drop.
    renameSave_->setEnabled(!trimmed.empty() && !tooLong && trimmed != current && !model_->busy());
}

QWidget* GroupScreen::makeAddPanel() {
    auto* panel = new QWidget;
    auto* stack = new QVBoxLayout(panel);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    stack->addWidget(
        headerBar(new OrviBackButton("group.add-back", OrviColour::text, [this] { setAdding(false); }),
                  headerTitle(localized("group_add_members"), OrviTextStyle::titleLarge, OrviColour::text)));
    auto* search = new OrviTextField("group_search_friends", OrviIcon::search, "group.search");
    connect(search, &OrviTextField::textEdited, this, [this](const QString& text) {
        query_ = text;
        fillAddList();
    });
    auto* searchRow = new QHBoxLayout;
    searchRow->setContentsMargins(16, 0, 16, 0);
    searchRow->addWidget(search);
    stack->addLayout(searchRow);
    auto* list = new QWidget;
    list->setAutoFillBackground(false);
    auto* outer = new QVBoxLayout(list);
    outer->setContentsMargins(16, 16, 16, 16);
    outer->setSpacing(4);
    addList_ = new QVBoxLayout;
    addList_->setSpacing(4);
    outer->addLayout(addList_);
    outer->addStretch(1);
    stack->addWidget(layout::plainScroll(list), 1);
    return panel;
}

void GroupScreen::fillAddList() {
    layout::clearLayout(addList_);
    const auto kept = candidates();
    if (kept.empty()) {
        const QString query = query_.trimmed();
        auto* empty = layout::text(query.isEmpty() ? localized("group_everyone_here")
                                                   : localizedFormat("group_no_match", {query}),
                                   OrviTextStyle::bodyLarge, OrviColour::muted);
        accessibility::setIdentifier(empty, "group.add-empty");
        addList_->addWidget(empty);
    }
    for (const auto& contact : kept) {
        addList_->addWidget(addRow(contact));
    }
}

QWidget* GroupScreen::addRow(const Relationship& contact) {
    const bool added = model_->added().contains(contact.peerUserId);
    auto* row = new QWidget;
    row->setMinimumHeight(64);
    auto* items = new QHBoxLayout(row);
    items->setContentsMargins(0, 0, 0, 0);
    items->setSpacing(12);
    items->addWidget(new ContactAvatar(shownText(contact.peerDisplayName), 44, contact.peerUserId));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(
        layout::text(shownText(contact.peerDisplayName), OrviTextStyle::bodyLarge, OrviColour::text));
    if (const auto error = model_->addErrors().find(contact.peerUserId); error != model_->addErrors().end()) {
        auto* line = layout::text(localized(error->second), OrviTextStyle::bodySmall, OrviColour::error);
        accessibility::setIdentifier(line, "group.add-error." + shownText(contact.peerUserId));
        texts->addWidget(line);
    }
    items->addLayout(texts, 1);
    auto* add = new OrviPillButton(
        added ? "group_added" : "group_add", OrviPillButton::Style::outlined, pillSize,
        [this, userId = EntityID<UserKind>(contact.peerUserId)] { tasks_.start(model_->addMember(userId)); });
    // Also while the person's add is on its way, so a second tap cannot add them twice.
    add->setEnabled(!added && !model_->adding().contains(contact.peerUserId));
    accessibility::setIdentifier(add, "group.add." + shownText(contact.peerUserId));
    items->addWidget(add);
    return row;
}

} // namespace orvi
