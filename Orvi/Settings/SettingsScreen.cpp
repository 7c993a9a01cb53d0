#include "Orvi/Settings/SettingsScreen.h"

#include "Orvi/Accounts/SignOut.h"
#include "Orvi/DesignSystem/OrviBackButton.h"
#include "Orvi/DesignSystem/OrviButton.h"
#include "Orvi/DesignSystem/OrviHeader.h"
#include "Orvi/DesignSystem/OrviLayout.h"
#include "Orvi/DesignSystem/OrviSpinner.h"
#include "Orvi/DesignSystem/OrviTextStyle.h"
#include "Orvi/DesignSystem/SettingsCard.h"
#include "Orvi/NewNote/PhotoFraming/PhotoFramingView.h"
#include "Orvi/Services/AdminSource.h"
#include "Orvi/Services/DailyUsageStatistics.h"
#include "Orvi/Settings/ActiveLinksSection.h"
#include "Orvi/Settings/AdminRow.h"
#include "Orvi/Settings/AppInfoPopup.h"
#include "Orvi/Settings/AppInfoRow.h"
#include "Orvi/Settings/AppLanguages.h"
#include "Orvi/Settings/DevicesSection.h"
#include "Orvi/Settings/LanguageSection.h"
#include "Orvi/Settings/LicencesScreen.h"
#include "Orvi/Settings/ProfileEditor.h"
#include "Orvi/Settings/SettingsSwitch.h"
#include "OrviPlatform/PhotoPicker/PhotoPicker.h"
#include "OrviPlatform/Resources/Localization.h"
#include "OrviPlatform/Resources/ResourceBundle.h"
#include "OrviPlatform/UI/Accessibility.h"
#include "OrviPlatform/UI/HeldWork.h"
#include "OrviPlatform/UI/Overlays.h"
#include "OrviPlatform/UI/UIEnvironment.h"

#include <QAbstractButton>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QThreadPool>
#include <QVBoxLayout>

namespace orvi {

namespace {

// Keeps the column, padding included, at most 600 points wide and centred.
QWidget* centredColumn(QWidget* column) {
    column->setMaximumWidth(SettingsScreen::columnWidth);
    column->setContentsMargins(20, 0, 20, 0);
    auto* holder = new QWidget;
    auto* rows = new QVBoxLayout(holder);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->addLayout(layout::centredRow(column));
    rows->addStretch(1);
    return holder;
}

} // namespace

SettingsScreen::SettingsScreen(Inputs inputs, QWidget* parent) : QWidget(parent), inputs_(std::move(inputs)) {
    layout::prepareScreen(this, "route.settings");
    if (!inputs_.picker) {
        inputs_.picker = PhotoPicker::fileDialog(this);
    }
    if (!inputs_.bundle) {
        inputs_.bundle = &ResourceBundle::main();
    }
    if (!inputs_.openURL) {
        inputs_.openURL = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    }
    build();
}

SettingsScreen::~SettingsScreen() {
    // Its loads and saves, and those of its sections, end while the screen, which follows them, is
    // whole.
    tasks_.end();
    endHeldWork(*this);
}

void SettingsScreen::build() {
    auto* stack = layout::column(this);
    stack->addLayout(titledHeader(
        new OrviBackButton("settings.back", OrviColour::text, [this] { inputs_.back(); }),
        headerTitle(localized("settings_title"), OrviTextStyle::displaySmall, OrviColour::text)));

    column_ = new QWidget;
    auto* items = layout::column(column_);
    if (inputs_.profile) {
        items->addWidget(layout::sectionHeader("settings_profile"));
        auto* card = new SettingsCard(20, OrviColour::surface);
        accessibility::setIdentifier(card, "settings.profile");
        auto* inside = layout::column(card);
        inside->setContentsMargins(20, 20, 20, 20);
        inside->addWidget(new ProfileEditor(*inputs_.profile,
                                            {[this] { choosePicture(); }, [this] { showPictureMenu(); }}));
        items->addWidget(card);
    }
    adminSection_ = new QWidget;
    auto* admin = layout::column(adminSection_);
    admin->addWidget(layout::sectionHeader("settings_admin"));
    admin->addWidget(new AdminRow([this] {
        if (inputs_.openAdmin) {
            inputs_.openAdmin();
        }
    }));
    adminSection_->hide();
    items->addWidget(adminSection_);
    if (inputs_.links) {
        items->addWidget(layout::sectionHeader("settings_active_invitations"));
        items->addWidget(new ActiveLinksSection(*inputs_.links));
    }
    if (inputs_.profile) {
        items->addWidget(layout::sectionHeader("settings_devices", "settings_devices_supporting"));
        auto* devices = new DevicesSection(*inputs_.profile, inputs_.signOut, [this] { askSignOut(); });
        accessibility::setIdentifier(devices, "settings.devices");
        items->addWidget(devices);
    }
    items->addWidget(layout::sectionHeader("settings_drawing"));
    items->addWidget(makeDrawingSection());
    items->addWidget(layout::sectionHeader("settings_language"));
    items->addWidget(new LanguageSection(AppLanguages::shared()));
    if (inputs_.openLiveDiagnostic) {
        auto* diagnostic = new OrviTextAction("settings_live_diagnostic", inputs_.openLiveDiagnostic);
        accessibility::setIdentifier(diagnostic, "settings.live-diagnostic");
        items->addWidget(diagnostic, 0, Qt::AlignLeft);
    }
    if (inputs_.usage) {
        items->addWidget(layout::sectionHeader("settings_privacy"));
        items->addWidget(makeUsageRows());
    }
    if (inputs_.profile) {
        items->addWidget(errorLine_ = makeErrorLine());
    }
    items->addWidget(layout::sectionHeader("settings_account"));
    items->addWidget(makeAccountRows());
    items->addSpacing(32);
    items->addWidget(new AppInfoRow([this] { showAppInfo(); }));
    items->addSpacing(32);

    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto* holder = centredColumn(column_);
    holder->setAutoFillBackground(false);
    scroll->setWidget(holder);
    scroll->viewport()->setAutoFillBackground(false);
    stack->addWidget(scroll, 1);

    if (inputs_.profile) {
        follow(inputs_.profile.get(), this, [this] {
            refreshErrorLine();
            showFraming();
        });
    }
    if (inputs_.signOut) {
        connect(inputs_.signOut.get(), &ObservableObject::changed, this, [this] { refreshAccountRows(); });
    }
    refreshAccountRows();
}

QWidget* SettingsScreen::makeDrawingSection() {
    auto* box = new QWidget;
    auto* inside = layout::column(box);
    inside->setContentsMargins(0, 12, 0, 12);
    auto* closing = new SettingsSwitch(localized("settings_closing_assistance"));
    accessibility::setIdentifier(closing, "settings.closing-assistance");
    closing->setChecked(!inputs_.preferences || inputs_.preferences->boolean(closingAssistanceKey, true));
    connect(closing, &QAbstractButton::toggled, this, [this](bool on) {
        if (inputs_.preferences) {
            (void)inputs_.preferences->set(closingAssistanceKey, on);
        }
    });
    inside->addWidget(closing);
    return box;
}

QWidget* SettingsScreen::makeUsageRows() {
    auto* box = new QWidget;
    accessibility::setIdentifier(box, "settings.usage");
    auto* inside = layout::column(box, 4);
    inside->setContentsMargins(0, 12, 0, 12);
    sharesUsage_ = inputs_.usage->isShared();
    usageSwitch_ = new SettingsSwitch(localized("settings_usage_title"));
    accessibility::setIdentifier(usageSwitch_, "settings.usage-sharing");
    usageSwitch_->setChecked(sharesUsage_);
    connect(usageSwitch_, &QAbstractButton::toggled, this, [this](bool on) {
        sharesUsage_ = on;
        inputs_.usage->setShared(on);
    });
    inside->addWidget(usageSwitch_);
    auto* body = new OrviText(localized("settings_usage_body"), OrviTextStyle::bodySmall,
                              ThemeColour::fixed(OrviColour::muted));
    body->setWordWrap(true);
    inside->addWidget(body);
    return box;
}

QWidget* SettingsScreen::makeErrorLine() {
    auto* line = new QWidget;
    auto* inside = layout::column(line);
    inside->setContentsMargins(0, 16, 0, 0);
    errorText_ = new OrviText({}, OrviTextStyle::bodyMedium, ThemeColour::fixed(OrviColour::error));
    errorText_->setWordWrap(true);
    accessibility::setIdentifier(errorText_, "settings.error");
    inside->addWidget(errorText_);
    auto* retry = new OrviTextAction("common_try_again", [this] { tasks_.start(inputs_.profile->load()); });
    accessibility::setIdentifier(retry, "settings.retry");
    inside->addWidget(retry, 0, Qt::AlignLeft);
    return line;
}

QWidget* SettingsScreen::makeAccountRows() {
    auto* box = new QWidget;
    auto* inside = layout::column(box);
    auto* terms = new OrviTextAction("legal_terms", [this] { inputs_.openURL(inputs_.terms); });
    accessibility::setIdentifier(terms, "settings.terms");
    inside->addWidget(terms, 0, Qt::AlignLeft);
    auto* privacy = new OrviTextAction("legal_privacy", [this] { inputs_.openURL(inputs_.privacy); });
    accessibility::setIdentifier(privacy, "settings.privacy");
    inside->addWidget(privacy, 0, Qt::AlignLeft);
    if (!inputs_.deleteAccount) {
        return box;
    }
    auto* remove = new OrviDestructiveTextAction("settings_delete_account", [this] { askDelete(); });
    remove->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    accessibility::setIdentifier(remove, "settings.delete-account");
    deleteButton_ = remove;
    inside->addWidget(remove);
    deleteSpinner_ = new QWidget;
    deleteSpinner_->setMinimumHeight(48);
    auto* centred = new QHBoxLayout(deleteSpinner_);
    centred->setContentsMargins(0, 0, 0, 0);
    centred->addWidget(new OrviSpinner(22, QColor::fromRgba(OrviColour::error)), 0, Qt::AlignCenter);
    accessibility::setIdentifier(deleteSpinner_, "settings.deleting");
    inside->addWidget(deleteSpinner_);
    deleteError_ = new OrviText({}, OrviTextStyle::bodyMedium, ThemeColour::fixed(OrviColour::error));
    deleteError_->setWordWrap(true);
    accessibility::setIdentifier(deleteError_, "settings.delete-account.error");
    inside->addWidget(deleteError_);
    return box;
}

void SettingsScreen::refreshErrorLine() {
    const auto& error = inputs_.profile->error();
    errorLine_->setVisible(error.has_value());
    if (error) {
        errorText_->setText(localized(settingsErrorKey(*error)));
    }
}

void SettingsScreen::refreshAccountRows() {
    if (!deleteButton_) {
        return;
    }
    deleteButton_->setVisible(!deleting_);
    // A deletion asked for while a sign-out runs would return at once and look finished.
    deleteButton_->setEnabled(!inputs_.signOut || !inputs_.signOut->running());
    deleteSpinner_->setVisible(deleting_);
    deleteError_->setVisible(deleteFailure_.has_value());
    if (deleteFailure_) {
        deleteError_->setText(localized(localizationKey(*deleteFailure_)));
    }
}

void SettingsScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (shown_) {
        return;
    }
    shown_ = true;
    tasks_.start(runLoad(++loads_));
}

void SettingsScreen::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (!shown_ || isVisible()) {
        return;
    }
    // Covered: what the load still brings is for an appearance that ended.
    shown_ = false;
    ++loads_;
}

QCoro::Task<> SettingsScreen::runLoad(uint64_t load) {
    SettingsModel* profile = inputs_.profile.get();
    ActiveLinksModel* links = inputs_.links.get();
    // Started together, awaited in turn.
    std::optional<QCoro::Task<>> profileLoad;
    std::optional<QCoro::Task<>> linksLoad;
    std::optional<QCoro::Task<std::expected<std::optional<AdminRole>, APIError>>> roleLoad;
    if (profile) {
        profileLoad.emplace(profile->load());
    }
    if (links) {
        linksLoad.emplace(links->load());
    }
    if (auto admin = inputs_.admin) {
        // Asked anew at each appearance and never kept: the server alone says who is staff.
        roleLoad.emplace(admin->ownRole());
    }
    if (profileLoad) {
        co_await std::move(*profileLoad);
    }
    if (linksLoad) {
        co_await std::move(*linksLoad);
    }
    std::optional<AdminRole> role;
    if (roleLoad) {
        role = (co_await std::move(*roleLoad)).value_or(std::nullopt);
    }
    if (loads_ != load) {
        co_return;
    }
    adminRole_ = role;
    adminSection_->setVisible(role.has_value());
}

void SettingsScreen::choosePicture() {
    tasks_.start(pickPhoto());
}

QCoro::Task<> SettingsScreen::pickPhoto() {
    auto picker = inputs_.picker;
    SettingsModel* model = inputs_.profile.get();
    const PhotoPick picked = co_await picker->pick();
    if (picked.outcome != PhotoPick::Outcome::loaded || picked.data.isEmpty() || !model) {
        co_return;
    }
    QByteArray bytes = picked.data;
    co_await model->stagePhoto(std::move(bytes));
}

void SettingsScreen::showPictureMenu() {
    new Alert(this, {}, {},
              {{localized("settings_choose_new_picture"), "settings.choose-picture", Alert::Role::standard,
                [this] { choosePicture(); }},
               {localized("settings_remove_picture"), "settings.remove-picture", Alert::Role::destructive,
                [this] {
                    if (inputs_.profile) {
                        tasks_.start(inputs_.profile->removeAvatar());
                    }
                }},
               {localized("common_cancel"), "settings.picture-cancel", Alert::Role::cancel, [] {}}});
}

void SettingsScreen::showFraming() {
    const auto& cropping = inputs_.profile->cropping();
    if (!cropping) {
        if (framingCover_) {
            framingCover_->dismiss();
        }
        return;
    }
    if (!framingCover_) {
        PhotoFramingModel::Inputs inputs{.photo = cropping->photo,
                                         .file = cropping->file,
                                         .aspect = CanvasAspectRatio{1, 1},
                                         .borders = false,
                                         .book = nullptr,
                                         .fromCamera = false,
                                         // Cancel ends the framing here; no other photo is chosen.
                                         .cancelLabel = "common_cancel"};
        PhotoFramingModel::Actions actions{
            .cancel = [this] { inputs_.profile->cancelCrop(); },
            .use = [this](PhotoCrop crop) { tasks_.start(inputs_.profile->saveAvatar(std::move(crop))); }};
        framing_ =
            new PhotoFramingView(std::move(inputs), std::move(actions), *QThreadPool::globalInstance());
        framingCover_ = new FullScreenCover(this, framing_, {});
    }
    framing_->model().setBusy(inputs_.profile->savingAvatar());
    const auto& error = inputs_.profile->error();
    framing_->model().setError(error ? std::optional(settingsErrorKey(*error).toStdString()) : std::nullopt);
}

void SettingsScreen::askSignOut() {
    if (!inputs_.signOut || inputs_.signOut->running()) {
        return;
    }
    tasks_.start(askSignOutTask());
}

QCoro::Task<> SettingsScreen::askSignOutTask() {
    auto signOut = inputs_.signOut;
    const bool unsent = co_await signOut->parts().hasUnsentDrawings();
    unsentWork_ = unsent;
    confirmingSignOut_ = true;
    new Alert(this, localized("settings_sign_out_title"),
              localized(unsent ? "settings_sign_out_unsent_body" : "settings_sign_out_body"),
              {{localized("common_cancel"), "settings.sign-out-cancel", Alert::Role::cancel,
                [this] { confirmingSignOut_ = false; }},
               {localized("settings_sign_out"), "settings.sign-out-confirm", Alert::Role::destructive,
                [this, signOut] {
                    confirmingSignOut_ = false;
                    // Not cancelled by the screen's going, which waits for it: the sign-out runs to
                    // its end, and lets the screen go only once its event has returned.
                    tasks_.start(signOut->run());
                }}});
}

void SettingsScreen::askDelete() {
    deleteFailure_.reset();
    refreshAccountRows();
    new Alert(this, localized("settings_delete_account_title"), localized("settings_delete_account_body"),
              {{localized("common_cancel"), "settings.delete-cancel", Alert::Role::cancel, [] {}},
               {localized("settings_delete_account_confirm"), "settings.delete-confirm",
                Alert::Role::destructive, [this] { confirmDelete(); }}});
}

void SettingsScreen::confirmDelete() {
    if (!inputs_.deleteAccount || deleting_ || (inputs_.signOut && inputs_.signOut->running())) {
        return;
    }
    deleting_ = true;
    refreshAccountRows();
    // Like a sign-out, the deletion runs to its end, which the screen's going waits for.
    tasks_.start(deleteTask());
}

QCoro::Task<> SettingsScreen::deleteTask() {
    auto deleteAccount = inputs_.deleteAccount;
    const auto deleted = co_await deleteAccount();
    if (!deleted) {
        if (const auto error = domainError(deleted.error())) {
            deleteFailure_ = accountErrorMessage(*error, false, false, false);
        }
    }
    deleting_ = false;
    refreshAccountRows();
}

void SettingsScreen::showAppInfo() {
    if (appInfo_ || licences_) {
        return;
    }
    appInfo_ = true;
    const auto hide = [this] {
        appInfo_ = false;
        if (appInfoPopup_) {
            appInfoPopup_->dismiss();
        }
    };
    appInfoPopup_ = new AppInfoPopup(this, *inputs_.bundle,
                                     {.openLicences =
                                          [this, hide] {
                                              // The popup goes first, so closing the licences leads back
                                              // here.
                                              hide();
                                              showLicences();
                                          },
                                      .close = hide});
}

void SettingsScreen::showLicences() {
    licences_ = true;
    // Each presentation is a new screen, whose back in its list leaves through the cover.
    auto cover = std::make_shared<QPointer<FullScreenCover>>();
    auto* screen = new LicencesScreen(*inputs_.bundle, [cover] {
        if (*cover) {
            (*cover)->dismiss();
        }
    });
    *cover = new FullScreenCover(this, screen, [this] { licences_ = false; });
}

} // namespace orvi
