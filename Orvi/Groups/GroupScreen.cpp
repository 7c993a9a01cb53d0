#include "Orvi/Groups/GroupScreen.h"

#include "Orvi/DesignSystem/ContactAvatar.h"
#include "Orvi/DesignSystem/OrviBackButton.h"
#include "Orvi/DesignSystem/OrviHeader.h"
#include "Orvi/DesignSystem/OrviLayout.h"
#include "Orvi/DesignSystem/OrviTextStyle.h"
#include "Orvi/Groups/GroupsLayout.h"
#include "OrviPlatform/Resources/Localization.h"
#include "OrviPlatform/UI/Accessibility.h"
#include "OrviPlatform/UI/HeldWork.h"
#include "OrviPlatform/UI/Overlays.h"
#include "OrviPlatform/UI/Shapes.h"
#include "OrviPlatform/UI/UIEnvironment.h"

#include <QHBoxLayout>
#include <QHideEvent>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace orvi {

using namespace groups;

namespace {

QString shown(const std::string& text) {
    return QString::fromStdString(text);
}

QString roleKey(GroupRole role) {
    switch (role) {
    case GroupRole::owner:
        return "group_role_owner";
    case GroupRole::admin:
        return "group_role_admin";
    case GroupRole::member:
        break;
    }
    return {};
}

} // namespace

QString GroupScreen::Confirmation::id() const {
    if (const auto* remove = std::get_if<Remove>(&value)) {
        return "remove-" + shown(remove->member.userId);
    }
    if (const auto* transfer = std::get_if<Transfer>(&value)) {
        return "transfer-" + shown(transfer->member.userId);
    }
    return "leave";
}

GroupScreen::GroupScreen(std::unique_ptr<GroupModel> model, std::function<void()> back,
                         std::function<void()> leftGroup, QWidget* parent)
    : QWidget(parent), model_(std::move(model)), back_(std::move(back)), leftGroup_(std::move(leftGroup)),
      seenLeft_(model_->left()) {
    layout::prepareScreen(this, "route.group");
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    main_ = new QWidget;
    auto* mainStack = new QVBoxLayout(main_);
    mainStack->setContentsMargins(0, 0, 0, 0);
    mainStack->setSpacing(0);
    mainStack->addWidget(makeHeader());
    scroll_ = layout::plainScroll(nullptr);
    mainStack->addWidget(scroll_, 1);
    stack->addWidget(main_);
    addPanel_ = makeAddPanel();
    addPanel_->hide();
    stack->addWidget(addPanel_);
    connect(model_.get(), &ObservableObject::changed, this, [this] { modelChanged(); });
    rebuild();
}

void GroupScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (event->spontaneous()) {
        return; // the window coming back, not the screen
    }
    if (!shownBefore_) {
        shownBefore_ = true;
        tasks_.start(model_->load());
    }
    tasks_.start(model_->refresh());
    following_.cancelAll();
    following_.start(model_->followMembership(following_.token()));
}

GroupScreen::~GroupScreen() {
    // The model's work and the pictures' loads end while the screen, which follows them, is whole.
    tasks_.end();
    following_.end();
    endHeldWork(*this);
}

void GroupScreen::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (!event->spontaneous()) {
        following_.cancelAll();
    }
}

void GroupScreen::modelChanged() {
    if (model_->left() != seenLeft_) {
        seenLeft_ = model_->left();
        // Not from the screen's going, which waits for the leave.
        if (seenLeft_ && tasks_.alive()) {
            leftGroup_();
        }
    }
    updateRenameForm();
    updateAlert();
    scheduleRebuild();
}

// A refresh changes many values in a row; the screen is built again once after them.
void GroupScreen::scheduleRebuild() {
    if (rebuildPending_) {
        return;
    }
    rebuildPending_ = true;
    QTimer::singleShot(0, this, [this] { rebuild(); });
}

void GroupScreen::rebuild() {
    rebuildPending_ = false;
    options_->setVisible(!model_->gone());
    const int scrolled = scroll_->verticalScrollBar()->value();
    if (column_) {
        column_->hide();
        column_->deleteLater();
    }
    column_ = makeMainColumn();
    scroll_->setWidget(column_);
    scroll_->verticalScrollBar()->setValue(scrolled);
    fillAddList();
}

QWidget* GroupScreen::makeHeader() {
    auto* header =
        headerBar(new OrviBackButton("group.back", OrviColour::text, [this] { back_(); }),
                  headerTitle(localized("group_members_title"), OrviTextStyle::titleLarge, OrviColour::text),
                  HeaderTitleWidth::natural, 8 + UIEnvironment::shared().safeAreaInsets().right());
    auto* row = header->layout();
    options_ = new MenuButton(OrviIcon::ellipsis, 44);
    accessibility::setIdentifier(options_, "group.options");
    accessibility::setLabel(options_, localized("group_options"));
    // The items follow the role the moment the menu opens.
    connect(options_->menu(), &QMenu::aboutToShow, this, [this] {
        options_->menu()->clear();
        if (model_->canManage()) {
            options_->addItem("group_rename", OrviIcon::penLine, false, [this] { openRename(); });
        }
        options_->addItem("group_leave", OrviIcon::logOut, true,
                          [this] { confirm({Confirmation::Leave{}}); });
    });
    row->addWidget(options_);
    return header;
}

QWidget* GroupScreen::makeMainColumn() {
    auto* column = new QWidget;
    column->setAutoFillBackground(false);
    auto* items = new QVBoxLayout(column);
    items->setContentsMargins(16, 0, 16, 32);
    items->setSpacing(4);
    const auto& detail = model_->detail();
    if (!detail) {
        const QString key = model_->error()     ? *model_->error()
                            : model_->loading() ? QString("group_loading")
                                                : QString("group_load_failed");
        auto* status = layout::text(localized(key), OrviTextStyle::bodyLarge, OrviColour::muted);
        status->setContentsMargins(0, 16, 0, 16);
        accessibility::setIdentifier(status, "group.status");
        items->addWidget(status);
    } else {
        if (model_->canManage()) {
            items->addWidget(addMembersButton());
        }
        for (const auto& member : model_->orderedMembers()) {
            items->addWidget(memberRow(member));
        }
        if (model_->error()) {
            auto* error =
                layout::text(localized(*model_->error()), OrviTextStyle::bodyMedium, OrviColour::error);
            error->setContentsMargins(0, 8, 0, 8);
            accessibility::setIdentifier(error, "group.error");
            items->addWidget(error);
        }
        if (model_->canManage()) {
            items->addWidget(linkCard());
        }
        if (!model_->removals().empty()) {
            items->addWidget(removedSection());
        }
    }
    items->addStretch(1);
    return column;
}

QWidget* GroupScreen::addMembersButton() {
    auto* holder = new QWidget;
    auto* padding = new QVBoxLayout(holder);
    padding->setContentsMargins(0, 0, 0, 8);
    auto* button = new PanelButton(16, OrviColour::surface);
    button->setMinimumHeight(56);
    accessibility::setIdentifier(button, "group.add-members");
    accessibility::setLabel(button, localized("group_add_members"));
    auto* row = new QHBoxLayout(button);
    row->setContentsMargins(16, 0, 16, 0);
    row->setSpacing(14);
    auto* icon = new Label;
    icon->setPixmap(iconImage(OrviIcon::userPlus, colorFromARGB(OrviColour::text), QSize(22, 22)));
    row->addWidget(icon);
    row->addWidget(layout::text(localized("group_add_members"), OrviTextStyle::bodyLarge, OrviColour::text),
                   1);
    auto* chevron = new Label;
    chevron->setPixmap(iconImage(OrviIcon::chevronRight, colorFromARGB(OrviColour::muted), QSize(20, 20)));
    row->addWidget(chevron);
    connect(button, &QAbstractButton::clicked, this, [this] { setAdding(true); });
    padding->addWidget(button);
    return holder;
}

QWidget* GroupScreen::memberRow(const GroupMember& member) {
    const bool isMe = model_->me() && *model_->me() == member.userId;
    const bool requested = model_->requestedIds().contains(member.userId);
    const auto options = model_->options(member.userId, member.role);
    auto* row = new QWidget;
    row->setMinimumHeight(64);
    accessibility::setIdentifier(row, "group.member." + shown(member.userId));
    auto* items = new QHBoxLayout(row);
    items->setContentsMargins(0, 0, 0, 0);
    items->setSpacing(12);
    items->addWidget(new ContactAvatar(shown(member.displayName), 44, member.userId));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* name = new OrviText(isMe ? localized("common_you") : shown(member.displayName),
                              OrviTextStyle::bodyLarge, ThemeColour::fixed(OrviColour::text));
    name->setSingleLine(1);
    name->setObjectName("group.member-name");
    texts->addWidget(name);
    if (requested) {
        auto* sent = new OrviText(localized("group_friend_request_sent"), OrviTextStyle::bodySmall,
                                  OrviColour::dimmedAdaptive);
        sent->setObjectName("group.request-sent");
        texts->addWidget(sent);
    }
    items->addLayout(texts, 1);
    if (const QString role = roleKey(member.role); !role.isEmpty()) {
        auto* label = layout::text(localized(role), OrviTextStyle::bodyMedium, OrviColour::muted);
        label->setWordWrap(false);
        label->setObjectName("group.role");
        items->addWidget(label);
    }
    if (options.empty()) {
        items->addSpacing(48);
        return row;
    }
    auto* menu = new MenuButton(OrviIcon::ellipsis, 48);
    menu->setEnabled(!model_->busy());
    accessibility::setIdentifier(menu, "group.member-options." + shown(member.userId));
    accessibility::setLabel(
        menu, localizedFormat("group_member_options", {isolatedName(shown(member.displayName))}));
    menu->menu()->addHeading(shown(member.displayName));
    for (const MemberOption option : options) {
        const EntityID<UserKind> userId = member.userId;
        switch (option) {
        case MemberOption::makeAdmin:
            menu->addItem("group_make_admin", OrviIcon::crown, false,
                          [this, userId] { tasks_.start(model_->makeAdmin(userId)); });
            break;
        case MemberOption::makeMember:
            menu->addItem("group_make_member", OrviIcon::user, false,
                          [this, userId] { tasks_.start(model_->makeMember(userId)); });
            break;
        case MemberOption::transferOwnership:
            menu->addItem("group_transfer_ownership", OrviIcon::crown, false,
                          [this, member] { confirm({Confirmation::Transfer{member}}); });
            break;
        case MemberOption::addFriend:
            menu->addItem("group_add_friend", OrviIcon::userPlus, false,
                          [this, userId] { tasks_.start(model_->addFriend(userId)); });
            break;
        case MemberOption::remove:
            menu->addItem("group_remove_member", OrviIcon::userMinus, true,
                          [this, member] { confirm({Confirmation::Remove{member}}); });
            break;
        }
    }
    items->addWidget(menu);
    return row;
}

QWidget* GroupScreen::removedSection() {
    auto* section = new QWidget;
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* heading = layout::text(localized("group_removed"), OrviTextStyle::titleSmall, OrviColour::muted);
    heading->setContentsMargins(0, 20, 0, 4);
    column->addWidget(heading);
    for (const auto& removal : model_->removals()) {
        auto* row = removalRow(removal);
        row->setMinimumHeight(56);
        accessibility::setIdentifier(row, "group.removed." + shown(removal.userId));
        column->addWidget(row);
    }
    return section;
}

void GroupScreen::confirm(Confirmation confirmation) {
    if (alert_) {
        return; // one confirmation at a time; a second request changes nothing
    }
    confirming_ = confirmation;
    const QString groupName = model_->detail() ? isolatedName(shown(model_->detail()->name)) : QString();
    QString title;
    QString message;
    QString confirmKey;
    bool destructive = true;
    std::function<void()> run;
    if (const auto* remove = std::get_if<Confirmation::Remove>(&confirmation.value)) {
        const QString name = isolatedName(shown(remove->member.displayName));
        title = localizedFormat("group_remove_title", {name});
        message = localizedFormat("group_remove_body", {name, groupName});
        confirmKey = "home_remove_confirm";
        run = [this, userId = remove->member.userId] { tasks_.start(model_->removeMember(userId)); };
    } else if (const auto* transfer = std::get_if<Confirmation::Transfer>(&confirmation.value)) {
        title = localizedFormat("group_transfer_title", {isolatedName(shown(transfer->member.displayName))});
        message = localized("group_transfer_body");
        confirmKey = "group_transfer_confirm";
        destructive = false;
        run = [this, userId = transfer->member.userId] { tasks_.start(model_->transferOwnership(userId)); };
    } else {
        title = localizedFormat("group_leave_title", {groupName});
        message = localized("group_leave_body");
        confirmKey = "home_leave_confirm";
        run = [this] { tasks_.start(model_->leave()); };
    }
    // Either button closes the alert, and with it the confirmation.
    const auto closed = [this] {
        confirming_.reset();
        alert_ = nullptr;
    };
    alert_ = new Alert(this, title, message,
                       {{localized(confirmKey), "group.confirm",
                         destructive ? Alert::Role::destructive : Alert::Role::standard,
                         [closed, run = std::move(run)] {
                             closed();
                             run();
                         }},
                        {localized("common_cancel"), "group.confirm-cancel", Alert::Role::cancel, closed}});
    alert_->show();
    updateAlert();
}

// A confirmation given while another change runs would be dropped by the model: it waits instead.
void GroupScreen::updateAlert() {
    if (!alert_) {
        return;
    }
    if (auto* confirmButton = alert_->findChild<QPushButton*>("group.confirm")) {
        confirmButton->setEnabled(!model_->busy());
    }
}

void GroupScreen::setAdding(bool adding) {
    adding_ = adding;
    main_->setVisible(!adding);
    addPanel_->setVisible(adding);
}

QString GroupScreen::joinedText(int64_t count) {
    if (count == 0) {
        return localized("group_link_nobody");
    }
    return localizedFormat("group_link_joined", {QLocale().toString(static_cast<qlonglong>(count))});
}

} // namespace orvi
