#include "Orvi/Settings/ProfileEditor.h"

#include "Orvi/DesignSystem/OrviButton.h"
#include "Orvi/DesignSystem/OrviIcon.h"
#include "Orvi/DesignSystem/OrviLayout.h"
#include "Orvi/DesignSystem/OrviSpinner.h"
#include "Orvi/DesignSystem/OrviTextField.h"
#include "Orvi/DesignSystem/OrviTextStyle.h"
#include "Orvi/DesignSystem/PlainButton.h"
#include "Orvi/DesignSystem/SettingsCard.h"
#include "Orvi/Settings/FirstThatFits.h"
#include "Orvi/Settings/ProfilePicture.h"
#include "OrviPlatform/Resources/Localization.h"
#include "OrviPlatform/UI/Accessibility.h"
#include "OrviPlatform/UI/UIEnvironment.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QLocale>
#include <QVBoxLayout>

namespace orvi {

namespace {

constexpr int pictureSize = 80;

bool accessibilityText() {
    return UIEnvironment::shared().contentSizeCategory() >= ContentSizeCategory::accessibilityMedium;
}

} // namespace

ProfileEditor::ProfileEditor(SettingsModel& model, Actions actions, QWidget* parent)
    : QWidget(parent), model_(model), actions_(std::move(actions)) {
    auto* content = layout::column(this);
    content->addWidget(identity_ = makeIdentityRow());
    actionRow_ = new FirstThatFits({makeActions(true), makeActions(false)});
    auto* actionsBox = new QWidget;
    auto* actionsColumn = layout::column(actionsBox);
    actionsColumn->setContentsMargins(0, 20, 0, 0);
    actionsColumn->addWidget(actionRow_);
    content->addWidget(actionsBox);
    content->addWidget(editor_ = makeNameEditor());
    placeholder_ = new QWidget;
    auto* bars = new QHBoxLayout(placeholder_);
    bars->setContentsMargins(0, 0, 0, 0);
    bars->setSpacing(20);
    auto* circle = new SettingsCard(pictureSize / 2.0, OrviColour::raisedSurface);
    circle->setFixedSize(pictureSize, pictureSize);
    bars->addWidget(circle);
    bars->addWidget(layout::placeholderBar(160, 28));
    bars->addStretch(1);
    accessibility::setHidden(placeholder_);
    content->addWidget(placeholder_);
    failed_ = new OrviText(localized("settings_profile_failed"), OrviTextStyle::bodyLarge,
                           ThemeColour::fixed(OrviColour::muted));
    failed_->setWordWrap(true);
    content->addWidget(failed_);
    follow(&model_, this, [this] { refresh(); });
    connect(&UIEnvironment::shared(), &ObservableObject::changed, this, [this] {
        const auto direction = accessibilityText() ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight;
        for (QBoxLayout* layout : actionLayouts_) {
            layout->setDirection(direction);
        }
    });
}

QWidget* ProfileEditor::makeIdentityRow() {
    auto* row = new QWidget;
    auto* items = new QHBoxLayout(row);
    items->setContentsMargins(0, 0, 0, 0);
    items->setSpacing(20);
    pictureButton_ = new PlainButton;
    pictureButton_->setCursor(Qt::PointingHandCursor);
    auto* layers = new QGridLayout(pictureButton_);
    layers->setContentsMargins(0, 0, 0, 0);
    picture_ = new ProfilePicture({}, std::nullopt, pictureSize);
    picture_->setAttribute(Qt::WA_TransparentForMouseEvents);
    layers->addWidget(picture_, 0, 0, Qt::AlignCenter);
    pictureSpinner_ = new OrviSpinner(28, QColor::fromRgba(OrviColour::accent));
    pictureSpinner_->setAttribute(Qt::WA_TransparentForMouseEvents);
    layers->addWidget(pictureSpinner_, 0, 0, Qt::AlignCenter);
    accessibility::setLabel(pictureButton_, localized("settings_profile_picture"));
    pictureButton_->setToolTip(localized("settings_change_picture"));
    connect(pictureButton_, &QAbstractButton::clicked, this, [this] { actions_.choosePicture(); });
    items->addWidget(pictureButton_, 0, Qt::AlignVCenter);
    name_ = new OrviText({}, OrviTextStyle::headlineMedium, ThemeColour::fixed(OrviColour::text));
    name_->setMaximumLines(2);
    accessibility::setIdentifier(name_, "settings.name");
    items->addWidget(name_, 1, Qt::AlignVCenter);
    return row;
}

QWidget* ProfileEditor::makeActions(bool icons) {
    auto* row = new QWidget;
    auto* items =
        new QBoxLayout(accessibilityText() ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight, row);
    items->setContentsMargins(0, 0, 0, 0);
    items->setSpacing(12);
    actionLayouts_.push_back(items);
    const QColor tint = QColor::fromRgba(OrviColour::accent);
    auto* edit = new OrviSecondaryButton(
        "settings_edit_name", false, icons ? iconImage(OrviIcon::penLine, tint, QSize(20, 20)) : QPixmap(),
        16, [this] { model_.beginNameEdit(); });
    accessibility::setIdentifier(edit, "settings.edit-name");
    items->addWidget(edit, 1);
    auto* picture = new OrviSecondaryButton(
        "settings_add_picture", false, icons ? iconImage(OrviIcon::camera, tint, QSize(20, 20)) : QPixmap(),
        16, [this] { pictureButtonTapped(); });
    accessibility::setIdentifier(picture, "settings.change-picture");
    items->addWidget(picture, 1);
    pictureButtons_.push_back(picture);
    return row;
}

QWidget* ProfileEditor::makeNameEditor() {
    auto* editor = new QWidget;
    auto* items = layout::column(editor);
    items->setContentsMargins(0, 20, 0, 0);
    field_ = new OrviTextField("settings_display_name", OrviIcon::user, "settings.name-field");
    field_->setFocused(true);
    connect(field_, &OrviTextField::textEdited, this,
            [this](const QString& text) { model_.setNameDraft(text); });
    items->addWidget(field_);
    items->addSpacing(12);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    cancel_ = new OrviSecondaryButton("common_cancel", false, {}, 16,
                                      [this] { model_.setNameDraft(std::nullopt); });
    accessibility::setIdentifier(cancel_, "settings.name-cancel");
    buttons->addWidget(cancel_, 1);
    // The save runs to its end: the editor's going waits for it.
    save_ = new OrviPrimaryButton("common_save", false, std::nullopt,
                                  [this] { tasks_.start(model_.saveName()); });
    accessibility::setIdentifier(save_, "settings.name-save");
    buttons->addWidget(save_, 1);
    items->addLayout(buttons);
    return editor;
}

void ProfileEditor::pictureButtonTapped() {
    if (model_.hasAvatar()) {
        actions_.pictureMenu();
    } else {
        actions_.choosePicture();
    }
}

void ProfileEditor::refresh() {
    const auto& profile = model_.profile();
    const bool editing = profile && model_.nameDraft();
    identity_->setVisible(profile.has_value());
    actionRow_->parentWidget()->setVisible(profile && !editing);
    editor_->setVisible(editing);
    placeholder_->setVisible(!profile && model_.loading());
    failed_->setVisible(!profile && !model_.loading());
    if (!profile) {
        return;
    }
    const QString displayName = QString::fromStdString(profile->displayName);
    picture_->setPicture(displayName, model_.avatar());
    pictureSpinner_->setVisible(model_.savingAvatar());
    pictureButton_->setEnabled(!model_.savingAvatar());
    accessibility::setIdentifier(pictureButton_,
                                 model_.avatar() ? "settings.picture.image" : "settings.picture");
    name_->setVisible(!editing);
    name_->setText(displayName);
    for (OrviButton* button : pictureButtons_) {
        button->setText(localized(model_.hasAvatar() ? "settings_change_picture" : "settings_add_picture"));
        button->setEnabled(!model_.savingAvatar());
    }
    if (!editing) {
        return;
    }
    const QString& draft = *model_.nameDraft();
    if (field_->text() != draft) {
        field_->setText(draft);
    }
    if (SettingsModel::characters(SettingsModel::trimmedName(draft)) > SettingsModel::nameLimit) {
        field_->setError(
            localizedFormat("new_group_name_too_long",
                            {QLocale().toString(static_cast<qlonglong>(SettingsModel::nameLimit))}));
    } else {
        field_->setError(std::nullopt);
    }
    field_->setEnabled(!model_.savingName());
    cancel_->setEnabled(!model_.savingName());
    save_->setLoading(model_.savingName());
    save_->setEnabled(model_.canSaveName() || model_.savingName());
}

} // namespace orvi
