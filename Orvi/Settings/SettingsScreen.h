#pragma once

#include "Orvi/Accounts/AccountErrorMessage.h"
#include "Orvi/Accounts/AccountFailure.h"
#include "Orvi/Domain/AdminRole.h"
#include "Orvi/Settings/ActiveLinksModel.h"
#include "Orvi/Settings/SettingsModel.h"
#include "Orvi/Store/Preferences.h"
#include "OrviPlatform/Concurrency/TaskScope.h"

#include <QCoroTask>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <expected>
#include <functional>
#include <memory>
#include <optional>

class QBoxLayout;

namespace orvi {

class AdminSource;
class AppInfoPopup;
class DailyUsageStatistics;
class FullScreenCover;
class OrviText;
class PhotoFramingView;
class PhotoPicker;
class ResourceBundle;
class SettingsSwitch;
class SignOut;

// The settings: the profile card, the active invitation links, the devices with sign-out, the
// drawing switch, the language, usage sharing, the model's error line with a retry, the legal
// pages and account deletion, and the app information; with the alerts, the picture menu and the
// framing cover that these open. A section whose service is missing is left out. Main thread.
class SettingsScreen : public QWidget {
    Q_OBJECT
  public:
    using DeleteAccount = std::function<QCoro::Task<std::expected<void, AccountFailure>>()>;

    struct Inputs {
        std::function<void()> back;
        std::shared_ptr<SignOut> signOut;
        DeleteAccount deleteAccount;
        std::shared_ptr<DailyUsageStatistics> usage;
        std::unique_ptr<SettingsModel> profile;
        std::unique_ptr<ActiveLinksModel> links;
        // Asked for the person's staff role at each appearance; the console's row shows only for staff.
        std::shared_ptr<AdminSource> admin;
        std::function<void()> openAdmin;
        // Where the closing-assistance switch is kept; without it the switch shows on and keeps nothing.
        std::optional<Preferences> preferences;
        // The file dialog when none is given.
        std::shared_ptr<PhotoPicker> picker;
        QUrl terms;
        QUrl privacy;
        // The desktop's browser when none is given.
        std::function<void(const QUrl&)> openURL;
        // Opens the live links' diagnostic screen; without it the screen offers no entry for it.
        std::function<void()> openLiveDiagnostic;
        // Where the app information and the licences are read; the app's own package when none is given.
        const ResourceBundle* bundle = nullptr;
    };

    static constexpr int columnWidth = 600;
    static constexpr char closingAssistanceKey[] = "closing_assistance";

    explicit SettingsScreen(Inputs inputs, QWidget* parent = nullptr);
    ~SettingsScreen() override;

    bool confirmingSignOut() const { return confirmingSignOut_; }
    bool unsentWork() const { return unsentWork_; }
    bool deleting() const { return deleting_; }
    const std::optional<AccountErrorMessage>& deleteFailure() const { return deleteFailure_; }
    const std::optional<AdminRole>& adminRole() const { return adminRole_; }
    bool appInfo() const { return appInfo_; }
    bool licences() const { return licences_; }
    QWidget* column() const { return column_; }

    // The steps that the rows and menus start, reachable for the screen's tests.
    void choosePicture();
    void askSignOut();
    void askDelete();
    void showAppInfo();

  protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    void build();
    QWidget* makeDrawingSection();
    QWidget* makeUsageRows();
    QWidget* makeErrorLine();
    QWidget* makeAccountRows();
    void refreshErrorLine();
    void refreshAccountRows();
    void showPictureMenu();
    void showFraming();
    void confirmDelete();
    void showLicences();
    QCoro::Task<> runLoad(uint64_t load);
    QCoro::Task<> pickPhoto();
    QCoro::Task<> askSignOutTask();
    QCoro::Task<> deleteTask();

    Inputs inputs_;
    bool sharesUsage_ = false;
    bool confirmingSignOut_ = false;
    bool unsentWork_ = false;
    bool deleting_ = false;
    std::optional<AccountErrorMessage> deleteFailure_;
    std::optional<AdminRole> adminRole_;
    QWidget* adminSection_ = nullptr;
    bool appInfo_ = false;
    bool licences_ = false;
    QPointer<AppInfoPopup> appInfoPopup_;
    // Tells the load of the current appearance from those an earlier one started.
    uint64_t loads_ = 0;
    bool shown_ = false;
    QWidget* column_ = nullptr;
    QWidget* errorLine_ = nullptr;
    OrviText* errorText_ = nullptr;
    QWidget* deleteButton_ = nullptr;
    QWidget* deleteSpinner_ = nullptr;
    OrviText* deleteError_ = nullptr;
    SettingsSwitch* usageSwitch_ = nullptr;
    QPointer<FullScreenCover> framingCover_;
    QPointer<PhotoFramingView> framing_;
    TaskScope tasks_;
};

} // namespace orvi
